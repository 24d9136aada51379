// Collecting findings and writing them for people and for build systems.
#include "tools/finding.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "base/text_encoding.h"
#include "tools/terminal_text.h"

namespace dubrel {

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  quoted.append(text);
  return quoted += '"';
}

// Gathers findings in the order they are reported and turns them into text lines, a summary or a
// JSON array. Each finding made here starts without notes, and Note() attaches to the one at the
// back of the list, so a note must be added before the next finding. The formatters write findings
// in the order they are handed over, so a caller that wants line order passes on the copy from
// Sorted().
void TFindings::Error(int line, std::string key, std::string message) {
  findings_.push_back({TSeverity::Error, line, std::move(key), std::move(message), {}});
}

void TFindings::Warning(int line, std::string key, std::string message) {
  findings_.push_back({TSeverity::Warning, line, std::move(key), std::move(message), {}});
}

void TFindings::CaseBlindMatch(int line, std::string key, std::string message) {
  findings_.push_back({TSeverity::Note, line, std::move(key), std::move(message), {}});
}

// With no finding in the list the note is dropped.
void TFindings::Note(std::string note) {
  if (!findings_.empty()) findings_.back().notes.push_back(std::move(note));
}

void TFindings::MarkRootCause() {
  if (!findings_.empty()) findings_.back().root_cause = true;
}

std::vector<TFinding> TFindings::Sorted() const {
  std::vector<TFinding> sorted = findings_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const TFinding& a, const TFinding& b) {
    return std::tuple(!a.root_cause, a.variant, a.line) <
           std::tuple(!b.root_cause, b.variant, b.line);
  });
  return sorted;
}

int TFindings::Errors() const {
  return int(std::count_if(findings_.begin(), findings_.end(),
                           [](const TFinding& f) { return f.severity == TSeverity::Error; }));
}

int TFindings::Warnings() const {
  return int(std::count_if(findings_.begin(), findings_.end(),
                           [](const TFinding& f) { return f.severity == TSeverity::Warning; }));
}

namespace {

const char* SeverityName(TSeverity severity) {
  switch (severity) {
    case TSeverity::Note: return "note";
    case TSeverity::Warning: return "warning";
    case TSeverity::Error: return "error";
  }
  return "";
}

std::string Counted(int count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// Strings in JSON, which must be UTF-8: menu text of another character set is decoded as
// the window would show it; quotes, backslashes and control characters are escaped.
std::string JsonString(const std::string& text) {
  std::string json = "\"";
  for (char c : ToUtf8(text)) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the test below
    // for control characters without this cast.
    unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

}  // namespace

namespace {

// The file the finding's line is in, as the menu file is named.
std::string FileOf(const std::string& menu_file, const TFinding& finding) {
  if (finding.variant.empty()) return menu_file;
  const std::size_t cut = menu_file.find_last_of("/\\");
  return (cut == std::string::npos ? std::string() : menu_file.substr(0, cut + 1)) +
         finding.variant;
}

}  // namespace

std::string FormatFinding(const std::string& file, const TFinding& finding) {
  // A fault of the whole file names no line, as compilers write it.
  std::string where = TerminalText(FileOf(file, finding));
  if (finding.line > 0) where.append(":").append(std::to_string(finding.line));
  where += ": ";
  std::string text =
      where + SeverityName(finding.severity) + ": " + TerminalText(finding.message) + "\n";
  for (const std::string& note : finding.notes) {
    text += where + "note: " + TerminalText(note) + "\n";
  }
  return text;
}

std::string FormatFindings(const std::string& file, const std::vector<TFinding>& findings,
                           bool verbose) {
  std::vector<int> note_lines;
  for (const TFinding& finding : findings) {
    if (finding.severity == TSeverity::Note) note_lines.push_back(finding.line);
  }
  const bool collapsed = !verbose && note_lines.size() > 1;
  std::string text;
  for (const TFinding& finding : findings) {
    if (!collapsed || finding.severity != TSeverity::Note) text += FormatFinding(file, finding);
  }
  if (collapsed) {
    std::string lines;
    for (std::size_t i = 0; i < note_lines.size(); ++i) {
      if (i) lines += i + 1 == note_lines.size() ? " and " : ", ";
      lines += std::to_string(note_lines[i]);
    }
    text += TerminalText(file) + ": note: " + std::to_string(note_lines.size()) +
            " names match files only when letter case is ignored or \"\\\" read as \"/\" "
            "(lines " +
            lines + "): the launcher finds them; --verbose shows each\n";
  }
  return text;
}

std::string FormatSummary(const TFindings& findings) {
  return Counted(findings.Errors(), "error") + ", " + Counted(findings.Warnings(), "warning");
}

std::string FindingsJson(const std::string& file, const std::vector<TFinding>& findings) {
  std::string json = "[";
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const TFinding& finding = findings[i];
    std::string message = finding.message;
    for (const std::string& note : finding.notes) message += " (" + note + ")";
    json += i ? ",\n " : "\n ";
    json += "{\"file\": " + JsonString(FileOf(file, finding)) +
            ", \"line\": " + std::to_string(finding.line) +
            ", \"severity\": " + JsonString(SeverityName(finding.severity)) +
            ", \"message\": " + JsonString(message) + ", \"key\": " + JsonString(finding.key) + "}";
  }
  return json + (findings.empty() ? "]\n" : "\n]\n");
}

}  // namespace dubrel
