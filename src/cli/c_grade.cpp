/*
 * Runs one checks file against many documents and turns the outcomes into a table, an exit status
 * and, on request, a JSON, CSV or TAP report. gradeDocuments fills a DocumentResult per document
 * from its own C_Cli, and the caller hands the collected results to writeReport. Passed, failed
 * and score are computed from the stored checks and the expected count whenever they are asked
 * for, so table and reports agree.
 */
#include "cli/c_grade.h"

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/c_application.h"

// Matches exact lower-case names. On false, format keeps the value the caller gave it.
bool parseReportFormat(const std::string& text, ReportFormat& format)
{
    if (text == "json")
        format = ReportFormat::json;
    else if (text == "csv")
        format = ReportFormat::csv;
    else if (text == "tap")
        format = ReportFormat::tap;
    else
        return false;
    return true;
}

int DocumentResult::passed() const
{
    return int(std::count_if(checks.begin(), checks.end(), [](const CheckResult& c) { return c.passed; }));
}

// With 10 checks expected, 7 run and 6 passed, this gives 4: one that failed and three that never
// ran. The maximum keeps the result from going negative when more checks ran than were expected.
int DocumentResult::failed() const
{
    return std::max(expected, int(checks.size())) - passed();
}

int DocumentResult::score() const
{
    const int total = passed() + failed();
    // Integer rounding to the nearest percent, halves upward: 2 of 3 gives (400 + 3) / 6 = 67, and
    // 1 of 8 gives 208 / 16 = 13. The test for zero also prevents a division by zero.
    return total == 0 ? 100 : (200 * passed() + total) / (2 * total);
}

namespace {
// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string csvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    // A quote inside the field is doubled, so a"b becomes "a""b".
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// A TAP description: no line break, and no '#' that would start a directive.
std::string tapText(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '#')
            c = ' ';
    return text;
}

std::string jsonReport(const std::vector<DocumentResult>& results)
{
    // ordered_json writes keys in the order they are inserted, so the assignments below fix the
    // layout of the report.
    nlohmann::ordered_json documents = nlohmann::ordered_json::array();
    for (const DocumentResult& r : results) {
        nlohmann::ordered_json d;
        d["document"] = r.document;
        d["passed"] = r.passed();
        d["failed"] = r.failed();
        d["score"] = r.score();
        // The key is present only for a document whose run has an error.
        if (!r.error.empty())
            d["error"] = r.error;
        nlohmann::ordered_json checks = nlohmann::ordered_json::array();
        for (const CheckResult& c : r.checks) {
            nlohmann::ordered_json check;
            check["name"] = c.name;
            check["kind"] = c.kind;
            check["passed"] = c.passed;
            check["reason"] = c.reason;
            checks.push_back(std::move(check));
        }
        d["checks"] = std::move(checks);
        documents.push_back(std::move(d));
    }
    nlohmann::ordered_json report;
    report["documents"] = std::move(documents);
    // Invalid UTF-8 in a name is replaced rather than thrown on.
    return report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string csvReport(const std::vector<DocumentResult>& results)
{
    std::string s = "document,check,kind,result,reason\n";
    for (const DocumentResult& r : results) {
        for (const CheckResult& c : r.checks)
            s += csvField(r.document) + "," + csvField(c.name) + "," + csvField(c.kind) + "," +
                 (c.passed ? "pass" : "fail") + "," + csvField(c.reason) + "\n";
        // An error takes a row of its own with empty check and kind, so an unopened document still
        // appears in the report.
        if (!r.error.empty())
            s += csvField(r.document) + ",,,error," + csvField(r.error) + "\n";
    }
    return s;
}

std::string tapReport(const std::vector<DocumentResult>& results)
{
    // Points are collected first because the plan line above them needs their number.
    std::vector<std::string> points;
    for (const DocumentResult& r : results) {
        for (const CheckResult& c : r.checks) {
            // Numbering starts at 1 and runs on across documents. A failed point carries its
            // reason as a second line in the same string, so it still counts once.
            std::string line = std::string(c.passed ? "ok" : "not ok") + " " + std::to_string(points.size() + 1) +
                               " - " + tapText(r.document) + ": " + tapText(c.name);
            if (!c.passed)
                line += "\n  # " + tapText(c.reason);
            points.push_back(line);
        }
        if (!r.error.empty())
            points.push_back("not ok " + std::to_string(points.size() + 1) + " - " + tapText(r.document) + "\n  # " +
                             tapText(r.error));
    }
    std::string s = "TAP version 13\n1.." + std::to_string(points.size()) + "\n";
    for (const std::string& p : points)
        s += p + "\n";
    return s;
}
}  // namespace

std::string reportText(ReportFormat format, const std::vector<DocumentResult>& results)
{
    switch (format) {
    case ReportFormat::json:
        return jsonReport(results);
    case ReportFormat::csv:
        return csvReport(results);
    case ReportFormat::tap:
        return tapReport(results);
    }
    return {};
}

std::string writeReport(ReportFormat format, const std::string& path, const std::vector<DocumentResult>& results)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return "cannot write " + path;
    file << reportText(format, results);
    // Closing flushes the buffer, so a write that fails only then, as on a full disk, is still
    // seen by the test below.
    file.close();
    return file ? std::string() : "cannot write " + path;
}

int countChecks(const std::vector<std::string>& lines)
{
    int n = 0;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string first;
        // Only the first word counts: an indented check line is included, while "# check" and
        // "checks" are not.
        n += (in >> first) && first == "check" ? 1 : 0;
    }
    return n;
}

int gradeDocuments(const std::string& checksFile, const std::vector<std::string>& documents, std::ostream& out,
                   std::ostream& err, std::vector<DocumentResult>& results)
{
    std::ifstream in(checksFile);
    if (!in) {
        err << "error: cannot read " << checksFile << '\n';
        return 2;
    }
    // The file is read once and its lines replayed, so each document gets the same commands.
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const int expected = countChecks(lines);
    bool allPassed = true;
    for (const std::string& document : documents) {
        DocumentResult result;
        result.document = document;
        result.expected = expected;
        // Each document gets a simulation of its own, and a log of its own.
        C_Application::clearLog();
        std::ostringstream output;
        {
            C_Cli cli(output, true);
            if (cli.execute("open \"" + document + "\"")) {
                // Set after the open, so the document's name is not treated as one from the
                // script, whose relative names start at the script's folder.
                cli.setScript(checksFile);
                // Checks left unrun by an early end still count as failed, through expected.
                for (std::size_t i = 0; i < lines.size() && !cli.stopRequested() && !cli.quitRequested(); ++i) {
                    if (C_Cli::interrupted())
                        break;
                    cli.setScriptLine(int(i) + 1);
                    cli.execute(lines[i]);
                }
                cli.setScriptLine(0);
                cli.finish();
            } else {
                result.error = output.str();
                while (!result.error.empty() && result.error.back() == '\n')
                    result.error.pop_back();
                if (result.error.rfind("error: ", 0) == 0)
                    result.error.erase(0, 7);
            }
            allPassed = allPassed && cli.failures() == 0;
            result.checks = cli.checkResults();
            // The name as given on the command line replaces the recorded one, matching the table
            // row.
            for (CheckResult& c : result.checks)
                c.document = document;
        }
        std::istringstream printed(output.str());
        // Searched anywhere in the line, because a script's error lines begin with file and line
        // number.
        for (std::string line; std::getline(printed, line);)
            if (line.find("error: ") != std::string::npos)
                err << document << ": " << line << '\n';
        results.push_back(std::move(result));
        if (C_Cli::interrupted())
            break;
    }
    // 8 is the length of the heading "document", the narrowest the column may be.
    std::size_t width = 8;
    for (const DocumentResult& r : results)
        width = std::max(width, r.document.size());
    out << std::left << std::setw(int(width)) << "document"
        << "  passed  failed  score\n";
    for (const DocumentResult& r : results)
        out << std::left << std::setw(int(width)) << r.document << std::right << "  " << std::setw(6) << r.passed()
            << "  " << std::setw(6) << r.failed() << "  " << std::setw(4) << r.score() << "%\n";
    // After an interrupt there are fewer results than documents unless the last one was reached,
    // and that alone gives 1.
    return allPassed && results.size() == documents.size() ? 0 : 1;
}
