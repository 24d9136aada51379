// libisofs, loaded when an image is first made or read: the tools start on desktops that
// lack it (a checker on a medium among them), and only images need it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>

#define LIBISOFS_WITHOUT_LIBBURN 1  // the burn source is read here, with no libburn to define it
#include <libisofs/libisofs.h>

namespace dubrel {

// The functions this backend calls, each by its own name and type.
#define DUBREL_ISO_FUNCTIONS(F)            \
  F(iso_lib_is_compatible)                 \
  F(iso_init)                              \
  F(iso_set_msgs_severities)               \
  F(iso_set_local_charset)                 \
  F(iso_node_get_type)                     \
  F(iso_data_source_new_from_file)         \
  F(iso_data_source_unref)                 \
  F(iso_dir_get_children)                  \
  F(iso_dir_iter_next)                     \
  F(iso_dir_iter_free)                     \
  F(iso_error_to_msg)                      \
  F(iso_file_get_size)                     \
  F(iso_file_get_stream)                   \
  F(iso_image_create_burn_source)          \
  F(iso_image_get_root)                    \
  F(iso_image_get_volume_id)               \
  F(iso_image_import)                      \
  F(iso_image_new)                         \
  F(iso_image_set_volume_id)               \
  F(iso_image_unref)                       \
  F(iso_memory_stream_new)                 \
  F(iso_node_get_name)                     \
  F(iso_node_get_permissions)              \
  F(iso_node_set_atime)                    \
  F(iso_node_set_ctime)                    \
  F(iso_node_set_gid)                      \
  F(iso_node_set_mtime)                    \
  F(iso_node_set_permissions)              \
  F(iso_node_set_uid)                      \
  F(iso_read_image_features_destroy)       \
  F(iso_read_image_features_has_joliet)    \
  F(iso_read_image_features_has_rockridge) \
  F(iso_read_opts_free)                    \
  F(iso_read_opts_new)                     \
  F(iso_read_opts_set_ecma119_map)         \
  F(iso_read_opts_set_joliet_map)          \
  F(iso_read_opts_set_no_iso1999)          \
  F(iso_read_opts_set_no_joliet)           \
  F(iso_read_opts_set_no_rockridge)        \
  F(iso_read_opts_set_preferjoliet)        \
  F(iso_stream_close)                      \
  F(iso_stream_open)                       \
  F(iso_stream_read)                       \
  F(iso_stream_unref)                      \
  F(iso_tree_add_new_dir)                  \
  F(iso_tree_add_new_file)                 \
  F(iso_tree_path_to_node)                 \
  F(iso_write_opts_free)                   \
  F(iso_write_opts_new)                    \
  F(iso_write_opts_set_always_gmt)         \
  F(iso_write_opts_set_default_timestamp)  \
  F(iso_write_opts_set_dir_rec_mtime)      \
  F(iso_write_opts_set_joliet)             \
  F(iso_write_opts_set_joliet_utf16)       \
  F(iso_write_opts_set_pvd_times)          \
  F(iso_write_opts_set_replace_timestamps) \
  F(iso_write_opts_set_rrip_version_1_10)

struct TIsoLibrary {
#define DUBREL_ISO_POINTER(name) decltype(&::name) name = nullptr;
  DUBREL_ISO_FUNCTIONS(DUBREL_ISO_POINTER)
#undef DUBREL_ISO_POINTER
};

// The library, set up once per process (its messages only come back as return codes, and
// names are UTF-8 whatever the locale says). Throws std::runtime_error when the system has
// no libisofs 1.5 or later, or it does not start.
const TIsoLibrary& Iso();

}  // namespace dubrel
