#pragma once
// Grading with kelvaran-cli: the reports of a run's checks and the batch
// run of one checks file over many documents.
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/c_cli.h"

enum class ReportFormat { json, csv, tap };
// "json", "csv" or "tap"; false for any other text.
bool parseReportFormat(const std::string& text, ReportFormat& format);

// What one document's run gave.
struct DocumentResult {
    std::string document;
    std::vector<CheckResult> checks;
    // Checks the run should have made: those that did not run count as failed.
    int expected = 0;
    // Why the run stopped before its end (the document could not be opened).
    std::string error;
    int passed() const;
    int failed() const;
    // Passed checks in percent of the expected ones (100 without any).
    int score() const;
};

// The report in that format (UTF-8 text).
std::string reportText(ReportFormat format, const std::vector<DocumentResult>& results);
// Writes it; empty on success, else the reason.
std::string writeReport(ReportFormat format, const std::string& path, const std::vector<DocumentResult>& results);

// How many `check` commands the script's lines hold.
int countChecks(const std::vector<std::string>& lines);

// Runs the checks file on each document, each in a fresh simulation, and
// prints one table row per document (document, passed, failed, score) to
// `out`; error lines of the runs go to `err`, each after its document's
// name. The results go to `results`. The exit status: 0 when every check of
// every document passed and no command failed, 1 otherwise, 2 when the
// checks file cannot be read.
int gradeDocuments(const std::string& checksFile, const std::vector<std::string>& documents, std::ostream& out,
                   std::ostream& err, std::vector<DocumentResult>& results);
