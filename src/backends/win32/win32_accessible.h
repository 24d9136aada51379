// The launcher's window for Active Accessibility clients: one IAccessible for the client area,
// its texts and entries as simple children (child id = the core's index + 1).
#pragma once

#include <oleacc.h>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "backends/win32/win32_api.h"
#include "graphics/device_scale.h"
#include "platform/accessibility.h"

namespace dubrel {

// Posted to the window by a tool's click (lparam 1) or focus move (lparam 0) on the item of
// index wparam, so that it runs from the message loop after the tool's call has returned.
constexpr UINT kAccessibleRequest = WM_APP + 0x41;

class TWin32Accessible final : public IAccessible {
 public:
  // Created with one reference, the caller's. Items are laid out on the 96-dpi grid, which
  // the window's scale (kept by it while the object is connected) turns into its pixels.
  TWin32Accessible(HWND hwnd, IAccessibleContent& content, const TDeviceScale& scale);
  TWin32Accessible(const TWin32Accessible&) = delete;
  TWin32Accessible& operator=(const TWin32Accessible&) = delete;

  // The window or its content is going: tools that still hold the object get errors.
  void Disconnect() { content_ = nullptr; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch: clients of this interface call it through its table, not by name.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  ~TWin32Accessible() = default;

  // The item a child id names: nullopt for the client itself; an error for an id that names
  // nothing (or when disconnected).
  struct TTarget {
    HRESULT result = S_OK;
    std::vector<TAccessibleItem> items;
    std::optional<std::size_t> index;
    const TAccessibleItem* Item() const { return index ? &items[*index] : nullptr; }
  };
  TTarget Resolve(const VARIANT& child);
  bool Alive() const { return content_ && IsWindow(hwnd_); }

  LONG references_ = 1;
  HWND hwnd_;
  IAccessibleContent* content_;
  const TDeviceScale* scale_;
};

// Releases the reference it holds; the object itself goes when the last tool lets go too.
class TWin32AccessibleRef {
 public:
  TWin32AccessibleRef() = default;
  explicit TWin32AccessibleRef(TWin32Accessible* object) : object_(object) {}
  ~TWin32AccessibleRef() { Reset(); }
  TWin32AccessibleRef(const TWin32AccessibleRef&) = delete;
  TWin32AccessibleRef& operator=(const TWin32AccessibleRef&) = delete;
  TWin32AccessibleRef& operator=(TWin32AccessibleRef&& other) noexcept {
    if (this != &other) {
      Reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  TWin32Accessible* Get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Disconnects as well: a tool may keep the object past the window.
  void Reset() {
    if (!object_) return;
    object_->Disconnect();
    std::exchange(object_, nullptr)->Release();
  }

 private:
  TWin32Accessible* object_ = nullptr;
};

}  // namespace dubrel
