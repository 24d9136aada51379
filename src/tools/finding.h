// What the checker reports: one fault of a menu, tied to the line of the key it concerns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dubrel {

// A note is no fault: the menu works, but something about it is worth knowing.
enum class TSeverity { Note, Warning, Error };

struct TFinding {
  TSeverity severity = TSeverity::Warning;
  int line = 0;     // 0 when the fault belongs to no line, such as a missing file
  std::string key;  // "SECTION/KEY", "SECTION" or empty
  std::string message;
  std::vector<std::string> notes;  // further lines, such as the match that would be used
  bool root_cause = false;         // other findings follow from it, so it is reported before them
  // A language variant's file name ("dubrel.de.ini") when the line is in that file; empty for
  // the menu file itself.
  std::string variant = "";
};

// The findings of one check, in the order they were found until Sorted() is asked for.
class TFindings {
 public:
  void Error(int line, std::string key, std::string message);
  void Warning(int line, std::string key, std::string message);
  // A name that the launcher matches only when letter case is ignored or "\" read as "/".
  void CaseBlindMatch(int line, std::string key, std::string message);
  void Add(TFinding finding) { findings_.push_back(std::move(finding)); }
  // Adds a note to the finding added last.
  void Note(std::string note);
  // Marks the finding added last as the cause of others.
  void MarkRootCause();

  const std::vector<TFinding>& All() const { return findings_; }
  // Root causes first, then the menu file's before its variants', then by line; findings of
  // one line in the order they were found.
  std::vector<TFinding> Sorted() const;
  int Errors() const;
  int Warnings() const;

 private:
  std::vector<TFinding> findings_;
};

// A name as a message quotes it: "setup.exe".
std::string Quoted(std::string_view text);

// "dubrel.ini:12: error: ...", then each note as "dubrel.ini:12: note: ...", one line each,
// as compilers write them so that editors jump to the line; as TerminalText writes text. A
// finding in a variant names the variant's file in the menu file's folder.
std::string FormatFinding(const std::string& file, const TFinding& finding);
// Every finding so; unless verbose, case-blind matches (the only notes) in one line at the
// end, so that they do not bury the faults.
std::string FormatFindings(const std::string& file, const std::vector<TFinding>& findings,
                           bool verbose);
// "2 errors, 1 warning" and the like.
std::string FormatSummary(const TFindings& findings);
// [{"file": ..., "line": ..., "severity": ..., "message": ..., "key": ...}, ...]
std::string FindingsJson(const std::string& file, const std::vector<TFinding>& findings);

}  // namespace dubrel
