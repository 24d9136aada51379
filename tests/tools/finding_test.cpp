// The order the checker reports its findings in, and what its summary counts.
#include "tools/finding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dubrel {
namespace {

std::vector<std::string> Messages(const std::vector<TFinding>& findings) {
  std::vector<std::string> messages;
  for (const TFinding& finding : findings) messages.push_back(finding.message);
  return messages;
}

// By line, a finding of no line (a missing file) first; on one line, in the order found,
// whatever the severity, each with its own notes.
TEST(TFindings, SortByLineKeepingTheOrderFoundOnALine) {
  TFindings findings;
  findings.Warning(12, "TITLE/FONT-COLOUR", "w12");
  findings.Error(3, "MAIN/IMAGE", "e3");
  findings.Note("n3");
  findings.CaseBlindMatch(12, "SETUP1/EXE", "c12");
  findings.Error(0, "", "e0");
  findings.Warning(3, "MAIN/WIDTH", "w3");
  findings.Error(12, "TITLE", "e12");

  const std::vector<TFinding> sorted = findings.Sorted();
  EXPECT_EQ(Messages(sorted), (std::vector<std::string>{"e0", "e3", "w3", "w12", "c12", "e12"}));
  EXPECT_EQ(sorted[1].notes, std::vector<std::string>{"n3"});
  EXPECT_TRUE(sorted[2].notes.empty());
  EXPECT_EQ(Messages(findings.All()),
            (std::vector<std::string>{"w12", "e3", "c12", "e0", "w3", "e12"}));
}

TEST(TFindings, SummaryCountsErrorsAndWarningsButNotCaseBlindMatches) {
  TFindings findings;
  EXPECT_EQ(FormatSummary(findings), "0 errors, 0 warnings");
  findings.Error(1, "", "e");
  findings.CaseBlindMatch(2, "", "c");
  findings.Warning(3, "", "w");
  findings.Warning(4, "", "w");
  EXPECT_EQ(FormatSummary(findings), "1 error, 2 warnings");
}

}  // namespace
}  // namespace dubrel
