// The manual page kelvaran-cli(1), made from the option and command tables.
#include <sstream>

#include "cli/c_cli.h"

namespace {
// Text as roff shows it literally: backslashes and minus signs escaped, no
// control character at the start of a line.
std::string roff(const std::string& text)
{
    std::string s;
    // One pass builds a new string, so a backslash added for one character is never escaped a
    // second time. For example, --log comes out as \-\-log.
    for (char c : text) {
        if (c == '\\')
            s += "\\e";
        else if (c == '-')
            s += "\\-";
        else
            s += c;
    }
    // roff reads a line that begins with a dot or an apostrophe as a request. The zero-width \& in
    // front makes it plain text, so .ntw becomes \&.ntw. Only the first character of the whole
    // text is tested, not the start of later lines inside it.
    if (!s.empty() && (s[0] == '.' || s[0] == '\''))
        s = "\\&" + s;
    return s;
}

// Finished roff source, streamed without roff(), so a minus sign or backslash added here has to be
// escaped by hand. It ends with a line break because the .SH OPTIONS written after it must start a
// line of its own.
const char* const DESCRIPTION = R"(.SH DESCRIPTION
.B kelvaran\-cli
is the Kelvaran network simulator without windows.
Every command does what a gesture of the desktop application
.BR kelvaran (1)
does: add devices, join them with cables, configure hosts and routers,
type into their consoles, capture frames and save the topology as a
.I .ntw
document.
At a terminal it reads commands at the
.B kelvaran>
prompt; after
.B console
.I D
the terminal drives that console until Ctrl+] returns to the prompt.
.PP
A script
.RB ( \-\-script )
holds the simulated clock between commands, so it gives the same output at
every speed; only the commands that wait
.RB ( wait ,
.BR idle ,
.BR add ,
.BR connect ,
.BR web ,
.BR check )
let simulated time pass.
Relative file names in a script's commands are taken from the script's own
folder, so an installed example runs from any directory.
Options take their value as the next argument or after an equals sign
.RB ( \-\-speed=max );
.B \-\-
ends the options, so a document whose name starts with a minus sign can be named.
)";

// Starts with .SS rather than .SH, so its first parts become subsections of COMMANDS and it has to
// follow the command list directly. It is plain text that does not follow the code: a change to
// the CSV columns or to the default speed of --grade has to be repeated here. An example of the
// FLAGS sum: 1 + 4 + 16 = 21 makes a host a DHCP, DNS and web client.
const char* const AFTER_COMMANDS = R"(.SS Lines and comments
A line whose first word starts with
.B #
is a comment, and a
.B #
that follows a blank (outside double quotes) starts a comment that runs to
the end of the line.
Quote a word with blanks:
.BR "open \(dqmy lab.ntw\(dq" .
In a script an error line starts with
.IB FILE : LINE :
and names the failed command's line.
A script whose document cannot be opened stops there with one error line.
.SS Host service FLAGS
The FLAGS of
.B host
and
.B services
add up these bits: 1 DHCP client, 2 DHCP server, 4 DNS client,
8 DNS server, 16 HTTP (web) client, 32 HTTP (web) server.
In
.B host
a
.B \-
keeps the value the host has, for every argument.
.SH GRADING
.B check
.I NAME KIND ...
tests one thing and prints
.BI "PASS " NAME
or
.BI "FAIL " NAME ": " reason\fR;
a failed check does not stop the script.
The kinds:
.TP
.BI reach " H IP"
H pings IP and gets a reply within the ping's echoes.
.TP
.BI route " R NET/LEN " "\fR[\fPconnected\fR|\fPstatic\fR|\fPrip\fR]\fP"
R has a valid route to that network (NET/MASK in dotted form too), of that
source when one is named.
.TP
.BI address " H IP " \fR[\fIMASK\fR]
an interface of H has that address (and mask).
.TP
.BI service " H SERVICE"
host H runs dhcp\-client, dhcp\-server, dns\-client, dns\-server,
web\-client or web\-server.
.TP
.BI log " TEXT"
a log line contains TEXT.
.TP
.BI console " TEXT"
the selected console shows TEXT in the output that came after the last
command typed into it.
A
.B console
command that fails leaves no console selected, so the checks after it fail.
.PP
.B \-\-report
.IR FORMAT " " FILE
writes every check's result with the document's name as JSON
.RB ( "{\(dqdocuments\(dq: [{\(dqdocument\(dq, \(dqpassed\(dq, \(dqfailed\(dq, \(dqscore\(dq, \(dqchecks\(dq: [{\(dqname\(dq, \(dqkind\(dq, \(dqpassed\(dq, \(dqreason\(dq}]}]}" ),
CSV (document, check, kind, result, reason) or TAP version 13.
.PP
.B \-\-grade
.I CHECKS FILE.ntw...
runs the commands of the checks file on each document in a fresh simulation
(at full speed unless
.B \-\-speed
says otherwise) and prints one row per document: its name, the checks passed
and failed and the score, the passed checks in percent of the checks file's
.B check
lines.
Error lines of a run go to standard error after the document's name.
.SH EXIT STATUS
.TP
.B 0
success: in a script, piped input or
.BR \-\-grade ,
every check passed and no command failed.
.TP
.B 1
a command or a check of a script, of piped input or of a graded document
failed, or the document named on the command line could not be opened.
.TP
.B 2
bad arguments, or a file named by an option cannot be read or written.
.TP
.B 130
ended by Ctrl+C (at the prompt or during a wait).
.SH ENVIRONMENT
.TP
.B KELVARAN_LANG
.B sk
or
.BR en :
the language of the console output, the log and the messages of the model
where no
.B \-\-lang
is given (Slovak by default).
.SH FILES
.B kelvaran\-cli
writes only the files its commands and options name:
.BR save ,
.BR capture ,
.B sniffer ... save
(pcapng),
.B \-\-log
(appended) and
.BR \-\-report .
A document is saved through a temporary file beside it, renamed into place.
The desktop application writes
.I korval.ini
(the user's device list) and
.I DebugList.txt
(Log \(-> Save log window) in its working directory, and its recent files to
.IR "~/.config/Local AppWizard\-Generated Applications/Kelvaran.conf" .
.TP
.I /usr/share/kelvaran/examples
the example labs with their scripts, and the grading kit in
.IR grading/ .
.SH EXAMPLES
.EX
kelvaran\-cli \-\-speed max \-\-script /usr/share/kelvaran/examples/lan.cli
cd /usr/share/kelvaran/examples/grading
kelvaran\-cli \-\-grade checks.cli student*.ntw \-\-report csv /tmp/grades.csv
.EE
.SH SEE ALSO
.BR kelvaran (1)
)";
}  // namespace

// Text from elsewhere (the version, the usage lines, the table entries) goes through roff(), while
// the fixed parts are written already escaped. Passing a fixed part through it as well would print
// its requests as text.
std::string cliManPage(const std::string& version)
{
    std::ostringstream s;
    // The empty third field of .TH is the date. With none given, the same version, usage text and
    // tables produce the same page.
    s << ".TH KELVARAN\\-CLI 1 \"\" \"Kelvaran " << roff(version) << "\" \"User Commands\"\n"
      << ".SH NAME\nkelvaran\\-cli \\- the Kelvaran network simulator in a terminal or a script\n"
      << ".SH SYNOPSIS\n.nf\n";
    // The .nf written just before turns filling off, so each usage line stays a separate line on
    // the page.
    std::istringstream usage(cliUsageText());
    for (std::string line; std::getline(usage, line);) {
        // A line that names the program is cut to begin at that name, whatever stands before it.
        // Another line loses just its leading blanks.
        const std::size_t from = line.find("kelvaran-cli");
        s << roff(from == std::string::npos ? line.substr(line.find_first_not_of(' ')) : line.substr(from)) << '\n';
    }
    // .fi has to come before DESCRIPTION, or its paragraphs would keep the line breaks of the
    // source.
    s << ".fi\n" << DESCRIPTION << ".SH OPTIONS\n";
    for (const CliOption& o : cliOptions()) {
        // .BI sets its arguments in bold and italic by turns: the name bold, the argument text
        // italic. The quotes keep that text one macro argument, and the blank inside them
        // separates it from the name, as in .BI \-\-log " FILE".
        s << ".TP\n.BI " << roff(o.name);
        // An entry without an argument holds an empty string, not a null pointer, since the first
        // character is read here.
        if (*o.argument)
            s << " \" " << roff(o.argument) << '"';
        // The full stop is added here, so a description in the table is written without one.
        s << '\n' << roff(o.description) << ".\n";
    }
    s << ".SH COMMANDS\n";
    // Commands use the same entry layout as the options, so a change to one loop usually belongs
    // in the other.
    for (const CliCommand& c : cliCommands()) {
        s << ".TP\n.BI " << roff(c.name);
        if (*c.arguments)
            s << " \" " << roff(c.arguments) << '"';
        s << '\n' << roff(c.description) << ".\n";
    }
    s << AFTER_COMMANDS;
    return s.str();
}
