/*
 * Turns keys and pasted text into edits of one growing text, and parses its last line as a
 * command. Enter, Tab and "?" share one path: splitWords cuts the typed line, walkWords matches
 * the words against the tree at root_, and the key then runs, completes or lists from the node
 * reached. Edits and output alike end in replaceText, which keeps the line count, the start of the
 * last line and the changed range in step with the text. The length of prompt_ is what separates
 * prompt from typed text, so the stored prompt must match the one shown.
 */
#include "console/c_consolebox.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdarg>
#include <cstdio>

#include "base/texthelpers.h"

namespace {
// Characters that typing inserts as they are.
bool printable(char c)
{
    // Without the cast, a signed char from 0x80 up would be negative and fail the lower bound;
    // with it, such bytes count as printable.
    const auto u = static_cast<unsigned char>(c);
    constexpr unsigned char FIRST_PRINTABLE = 0x20;
    constexpr unsigned char DEL = 0x7F;
    return u >= FIRST_PRINTABLE && u != DEL;
}
}  // namespace

namespace {

constexpr const char* NEW_LINE = "\r\n";
// The messages start with a percent sign and are therefore appended as plain text, not used as a
// format for print.
constexpr const char* UNKNOWN_COMMAND = "% Unknow command";
constexpr const char* AMBIGUOUS_COMMAND = "% Ambigous command";
constexpr const char* INCOMPLETE_COMMAND = "% Incopleted command";
constexpr const char* CONFIGURED_MESSAGE = "\t%SYS-5-CONFIG-I: Configured from console by console";
// Tab completes a word that matches several children only when the first of
// them is this one ("interface" before "interfaces").
constexpr const char* COMPLETES_DESPITE_AMBIGUITY = "interface";

// `word` is no longer than `text` and equals its start, ignoring case.
bool isPrefixOf(std::string_view word, std::string_view text)
{
    if (word.size() > text.size())
        return false;
    // The casts are needed because std::tolower is undefined for negative values other than EOF.
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(word[i])) != std::tolower(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

}  // namespace

// The history is made at full size at once because storeHistory writes by index. The tree is
// selected without setMode, so mode_ keeps its initial user mode for both console kinds.
CConsoleBox::CConsoleBox(const C_TreeCommandDlg& trees, int consoleKind)
    : trees_(trees), consoleKind_(consoleKind), history_(HISTORY_CAPACITY)
{
    assert(trees.isBuilt() && "console box made before the command trees");
    assert((consoleKind == ROUTER_CONSOLE || consoleKind == HOST_CONSOLE) && "unknown console kind");
    selectTree(consoleKind == ROUTER_CONSOLE ? C_TreeCommandDlg::TREE_USER_MODE : C_TreeCommandDlg::TREE_HOST_MODE);
}

// May be called once per box. Until then Enter only inserts a line end and nothing is parsed.
void CConsoleBox::attachWindow()
{
    assert(!attached_ && "console window bound twice");
    attached_ = true;
    if (!openingPrompt_.empty())
        setPrompt(openingPrompt_);
    else
        setPrompt(consoleKind_ == ROUTER_CONSOLE ? ROUTER_PROMPT : HOST_PROMPT);
    selectTree(consoleKind_ == ROUTER_CONSOLE ? C_TreeCommandDlg::TREE_USER_MODE : C_TreeCommandDlg::TREE_HOST_MODE);
}

void CConsoleBox::setMode(ConsoleMode mode)
{
    mode_ = mode;
    selectTree(C_TreeCommandDlg::treeNumberOf(mode));
}

// tree_ and root_ change only here, so they stay a pair. The mode is left alone; setMode is the
// way to change all three.
void CConsoleBox::selectTree(int treeNumber)
{
    const CommandNode* root = trees_.treeOf(treeNumber);
    assert(root && "unknown tree number");
    tree_ = treeNumber;
    root_ = root;
}

bool CConsoleBox::hiddenHere(const CommandNode& node) const
{
    // The mask is compared for equality, so a node meant for switches and something else stays
    // visible. Only Tab and "?" ask this; walkWords matches hidden nodes too, and Enter runs them.
    return consoleKind_ == ROUTER_CONSOLE && node.info() && node.info()->deviceMask == DEVICE_SWITCH;
}

// --- keys -------------------------------------------------------------------

bool CConsoleBox::typeChar(char c)
{
    // Ctrl+C works even while busy, and then copies as usual.
    if (c == KEY_CTRL_C) {
        interruptCommand();
        return false;
    }
    // Reporting the key as handled drops it: while a command runs, neither the box nor the text
    // field acts on it.
    if (isBusy())
        return true;

    switch (c) {
    case KEY_ENTER:
        if (attached_)
            enterKey();
        else
            insertAtCaret(NEW_LINE);
        return true;
    case KEY_TAB:
        tabKey();
        return true;
    case KEY_HELP:
        helpKey();
        return true;
    case KEY_BACKSPACE:
        // The caret must be strictly past the prompt, so caret_ - 1 is at least the first typed
        // position. With a selection, eraseRange cuts off whatever part reaches into the prompt.
        if (caretPastPrompt()) {
            if (selectionStart() == selectionEnd())
                eraseRange(caret_ - 1, caret_);
            else
                eraseRange(selectionStart(), selectionEnd());
        }
        return true;
    case KEY_CTRL_Z:
        // Only the three configuration modes have something to leave; elsewhere false hands the
        // key back to the text field.
        if (consoleKind_ == ROUTER_CONSOLE && (mode_ == ConsoleMode::globalMode || mode_ == ConsoleMode::globalifMode ||
                                               mode_ == ConsoleMode::routerMode)) {
            ctrlZ();
            return true;
        }
        return false;
    default:
        break;
    }

    if (!printable(c))
        return false;
    typeRun(std::string_view(&c, 1));
    return true;
}

// A caret on an earlier line jumps to the end first, which also drops the selection, so typing
// cannot overwrite old output. A caret on the last line keeps its selection, less any part before
// the end of the prompt.
void CConsoleBox::typeRun(std::string_view run)
{
    if (!caretOnLastLine())
        caretToEnd(-1);
    keepOutOfPrompt();
    insertAtCaret(run);
}

bool CConsoleBox::pressKey(ConsoleKey key)
{
    if (isBusy())
        return true;
    switch (key) {
    case ConsoleKey::up:
        historyUp();
        break;
    case ConsoleKey::down:
        historyDown();
        break;
    case ConsoleKey::deleteKey:
        if (caretPastPrompt()) {
            if (selectionStart() == selectionEnd())
                eraseRange(caret_, caret_ + 1);
            else
                eraseRange(selectionStart(), selectionEnd());
        }
        break;
    }
    return true;
}

void CConsoleBox::paste(std::string_view clipboard)
{
    for (std::size_t i = 0; i < clipboard.size(); ++i) {
        // Plain characters go in as one run: as typed one by one, at one cost.
        std::size_t end = i;
        // "?" is printable but ends a run, since it must go through typeChar to bring up the help.
        while (end < clipboard.size() && printable(clipboard[end]) && clipboard[end] != KEY_HELP)
            ++end;
        if (end > i) {
            // Checked for each run because an Enter earlier in the same paste may have started a
            // command that keeps the console busy; the rest of the plain text is then dropped.
            if (!isBusy())
                typeRun(clipboard.substr(i, end - i));
            // Back by one because the loop's own increment follows.
            i = end - 1;
            continue;
        }
        char c = clipboard[i];
        // For "\r\n" the "\n" is skipped and c stays "\r", which is KEY_ENTER. Thus "a\r\nb\n"
        // gives a, Enter, b, Enter. A lone "\r" is an Enter as well.
        if (c == '\r' && i + 1 < clipboard.size() && clipboard[i + 1] == '\n')
            ++i;
        else if (c == '\n')
            c = KEY_ENTER;
        typeChar(c);
    }
}

std::string CConsoleBox::cut()
{
    if (isBusy() || !caretOnLastLine() || caretInPrompt())
        return {};
    // A selection may begin on an earlier line or in the prompt; its anchor is moved to the end of
    // the prompt before the text is copied, so the returned text is just what gets erased.
    keepOutOfPrompt();
    std::string removed = selectedText();
    eraseRange(selectionStart(), selectionEnd());
    return removed;
}

void CConsoleBox::clear()
{
    (void)cut();
}

std::string CConsoleBox::selectedText() const
{
    return text_.substr(selectionStart(), selectionEnd() - selectionStart());
}

// --- the line -----------------------------------------------------------------

std::vector<CConsoleBox::Word> CConsoleBox::splitWords(const std::string& typed)
{
    // Words end at the first empty one: two blanks in a row end the line.
    std::vector<Word> words;
    std::size_t position = 0;
    for (;;) {
        const std::size_t start = position;
        std::string word = nextToken(typed, position);
        if (word.empty())
            break;
        words.push_back({std::move(word), start});
    }
    return words;
}

// Follows the words down from the root, one level per word. Each word overwrites lastPrefixCount,
// which therefore describes the last word only, while ambiguousWord and anyParam stay set once any
// word sets them. On an unknown word the walk stops at the last node that matched.
CConsoleBox::Walk CConsoleBox::walkWords(const std::vector<Word>& words) const
{
    Walk walk;
    walk.node = root_;
    for (const Word& word : words) {
        walk.lastWordStart = word.start;
        walk.lastWordLength = word.text.size();

        // Prefix search, regardless of kind and device mask.
        const CommandNode* first = nullptr;
        int count = 0;
        // The first match in sibling order is taken, and an exact match has no priority:
        // "interface" beside "interfaces" counts 2.
        for (const CommandNode* child = walk.node->firstChild(); child; child = child->nextSibling())
            if (isPrefixOf(word.text, child->text())) {
                if (!first)
                    first = child;
                ++count;
            }
        if (first) {
            if (count > 1 && first->text() != COMPLETES_DESPITE_AMBIGUITY)
                walk.ambiguousWord = true;
            walk.lastPrefixCount = count;
            walk.node = first;
            continue;
        }

        // Parameter search: the first parameter child takes the word as its value.
        const CommandNode* paramNode = nullptr;
        // Reached only when no child's text starts with the word, so a value that is also the
        // start of a sibling's text follows that sibling and is not stored as a parameter.
        for (const CommandNode* child = walk.node->firstChild(); child && !paramNode; child = child->nextSibling())
            if (child->isParam())
                paramNode = child;
        if (!paramNode) {
            walk.unknown = true;
            return walk;
        }
        walk.lastPrefixCount = 0;
        walk.anyParam = true;
        // Further values still move the walk on but are not stored, which keeps the fixed array in
        // bounds.
        if (walk.paramCount < MAX_PARAMS)
            walk.params[walk.paramCount++] = word.text;
        walk.node = paramNode;
    }
    return walk;
}

// Reads the line from its end wherever the caret was. Each failing path prints its message and the
// prompt again; on success only a line end is added, and anything after it, the prompt included,
// is left to execute.
void CConsoleBox::enterKey()
{
    caretToEnd(-1);
    const std::string typed = typedLine();
    const std::vector<Word> words = splitWords(typed);
    if (words.empty()) {
        appendText(NEW_LINE + prompt_);
        return;
    }
    // Stored before parsing, so failing lines are kept too.
    storeHistory(typed);

    const Walk walk = walkWords(words);
    if (walk.unknown) {
        appendText(std::string(NEW_LINE) + UNKNOWN_COMMAND + NEW_LINE + NEW_LINE + prompt_);
        return;
    }
    // Only the last word is checked; an earlier one takes its first match.
    if (walk.lastPrefixCount > 1) {
        appendText(std::string(NEW_LINE) + AMBIGUOUS_COMMAND + "  \"" + typed + "\"" + NEW_LINE + NEW_LINE + prompt_);
        return;
    }
    // At least one word has matched here, so the node lies below the root. Code 0 marks a node
    // where a command cannot end.
    const std::int32_t code = walk.node->info()->code;
    if (code == 0) {
        appendText(std::string(NEW_LINE) + INCOMPLETE_COMMAND + NEW_LINE + NEW_LINE + prompt_);
        return;
    }
    appendText(NEW_LINE);
    execute(code, walk.params, walk.paramCount);
}

void CConsoleBox::tabKey()
{
    caretToEnd(-1);
    // Copied before anything is appended, because the append makes another line the last one.
    const std::string full = lastLine();
    const std::string typed = typedLine();
    const std::vector<Word> words = splitWords(typed);
    const auto showLineAgain = [&] { appendText(NEW_LINE + full); };

    // A trailing blank means the last word is finished, so there is nothing to complete.
    if (words.empty() || typed.back() == ' ') {
        showLineAgain();
        return;
    }
    const Walk walk = walkWords(words);
    // Stricter than Enter: an ambiguous word anywhere in the line refuses completion, not just in
    // the last place.
    if (walk.unknown || walk.ambiguousWord || walk.node->isParam() || hiddenHere(*walk.node)) {
        showLineAgain();
        return;
    }

    // Replace the last word, with the blank that ends it if there is one
    // (a double blank ends the words early), by the node's text and a blank.
    const std::size_t typedStart = lastLineStart() + prompt_.size();
    const std::size_t from = typedStart + walk.lastWordStart;
    std::size_t to = from + walk.lastWordLength;
    if (to < text_.size() && text_[to] == ' ')
        ++to;
    setSelection(from, to);
    insertAtCaret(walk.node->text() + " ");
}

// Prints the help and then shows the line again without the "?", so typing goes on where it was.
// The line is not stored in the history.
void CConsoleBox::helpKey()
{
    caretToEnd(-1);
    const std::string full = lastLine();
    const std::string typed = typedLine();
    const std::vector<Word> words = splitWords(typed);

    const auto listChildren = [this](const CommandNode& node) {
        std::string out;
        for (const CommandNode* child = node.firstChild(); child; child = child->nextSibling())
            if (!hiddenHere(*child))
                out += child->text() + "\t" + child->info()->help + NEW_LINE;
        return out;
    };

    // The "?" is echoed here; the text field never inserts it.
    if (words.empty()) {
        appendText(std::string("?") + NEW_LINE + listChildren(*root_) + NEW_LINE + prompt_);
        return;
    }
    appendText("?");
    const Walk walk = walkWords(words);
    if (walk.unknown) {
        appendText(std::string(NEW_LINE) + UNKNOWN_COMMAND + NEW_LINE + NEW_LINE + full);
        return;
    }

    std::string out = NEW_LINE;
    if (typed.back() != ' ') {
        // Candidates for the word being typed, on one line.
        int left = walk.lastPrefixCount;
        // The count is used up on consecutive siblings from the first match, hidden ones included,
        // so words with a common start must stand side by side in the tree to be listed together.
        // Once any word was taken as a parameter the count is ignored and the list runs to the
        // last sibling.
        for (const CommandNode* node = walk.node; node; node = node->nextSibling()) {
            if (!walk.anyParam && left-- <= 0)
                break;
            if (!hiddenHere(*node))
                out += node->text() + "\t";
        }
        out += std::string(NEW_LINE) + NEW_LINE + full;
    } else if (walk.lastPrefixCount > 1) {
        out += std::string(AMBIGUOUS_COMMAND) + NEW_LINE + full;
    } else if (walk.node->hasChildren()) {
        out += listChildren(*walk.node) + NEW_LINE + full;
    } else {
        out += std::string("<cr>") + NEW_LINE + NEW_LINE + full;
    }
    appendText(out);
}

void CConsoleBox::ctrlZ()
{
    // Router(config-if)# -> Router#: drop the last two characters, then
    // everything from the last "(" on.
    std::string p = prompt_;
    p.erase(p.size() >= 2 ? p.size() - 2 : 0);
    // The search runs from the end so that a parenthesis in the name survives: "R(1)(config)#"
    // loses two characters, is cut at the last "(" to "R(1)" and becomes "R(1)#".
    const std::size_t open = p.rfind('(');
    if (open != std::string::npos)
        p.erase(open);
    // Stored directly rather than through setPrompt, which would print it ahead of the message. A
    // line typed so far stays in the text but is neither run nor stored.
    prompt_ = p + "#";
    setMode(ConsoleMode::privilegMode);
    appendText(std::string(NEW_LINE) + CONFIGURED_MESSAGE + NEW_LINE + prompt_);
}

// --- history ----------------------------------------------------------------

void CConsoleBox::storeHistory(const std::string& line)
{
    const int capacity = static_cast<int>(HISTORY_CAPACITY);
    if (historyCount_ < capacity) {
        history_[historyCount_] = line;
        historyBrowse_ = historyCount_;
        ++historyCount_;
    } else {
        history_[historyRing_] = line;
        historyBrowse_ = historyRing_;
        if (++historyRing_ >= historyCount_)
            historyRing_ = 0;
    }
}

// Shows the current slot, then steps back. With three lines and the index at 2, three presses show
// slots 2, 1 and 0, and the index wraps to 2 again. historyDown steps first and shows afterwards.
void CConsoleBox::historyUp()
{
    caretToEnd(-1);
    if (historyCount_ > 0)
        replaceLine(history_[historyBrowse_]);
    if (--historyBrowse_ < 0)
        historyBrowse_ = historyCount_ - 1;
}

void CConsoleBox::historyDown()
{
    caretToEnd(-1);
    if (++historyBrowse_ >= historyCount_)
        historyBrowse_ = 0;
    if (historyCount_ > 0)
        replaceLine(history_[historyBrowse_]);
}

// --- text field ---------------------------------------------------------------

std::size_t CConsoleBox::lastLineStart() const
{
    return lastLineStart_;
}

// `at` + `removed` must not exceed the text. `inserted` must not point into text_, since it is
// read again after the replacement has changed the buffer.
void CConsoleBox::replaceText(std::size_t at, std::size_t removed, std::string_view inserted)
{
    const std::size_t oldSize = text_.size();
    // Counted before the replacement, while the removed characters are still there.
    newlines_ -= std::size_t(std::count(text_.begin() + std::ptrdiff_t(at),
                                        text_.begin() + std::ptrdiff_t(at + std::min(removed, oldSize - at)), '\n'));
    newlines_ += std::size_t(std::count(inserted.begin(), inserted.end(), '\n'));
    text_.replace(at, removed, inserted);
    updateLastLine(at, removed, inserted, oldSize);
    // Trimming comes last because it shifts the last-line start and the changed range that
    // updateLastLine has just set.
    if (newlines_ >= CONSOLE_TRIM_AT)
        trimOldLines();
}

void CConsoleBox::updateLastLine(std::size_t at, std::size_t removed, std::string_view inserted, std::size_t oldSize)
{
    changePrefix_ = std::min(changePrefix_, at);
    // The smaller values win, so several edits merge into one range. Replacing 10 characters at 40
    // in a text of 100 keeps a prefix of 40 and a suffix of 50. The npos start value lets the
    // first edit set both.
    changeSuffix_ = std::min(changeSuffix_, oldSize - at - removed);
    if (at < lastLineStart_ && at + removed >= lastLineStart_) {
        // The newline before the last line went: look for the new one.
        const std::size_t newline = text_.rfind('\n');
        lastLineStart_ = newline == std::string::npos ? 0 : newline + 1;
        return;
    }
    // The edit lies wholly before the last line, which only shifts: a start of 20 becomes 18 when
    // 3 characters before it are replaced by 1.
    if (at < lastLineStart_)
        lastLineStart_ = lastLineStart_ - removed + inserted.size();
    // The larger value is kept because a newline inserted further up does not begin the last line.
    if (const std::size_t newline = inserted.rfind('\n'); newline != std::string_view::npos)
        lastLineStart_ = std::max(lastLineStart_, at + newline + 1);
}

void CConsoleBox::trimOldLines()
{
    // The cut falls after the line end that leaves CONSOLE_KEPT_LINES.
    std::size_t drop = newlines_ - CONSOLE_KEPT_LINES;
    std::size_t cut = 0;
    for (; drop > 0; --drop)
        cut = text_.find('\n', cut) + 1;
    text_.erase(0, cut);
    newlines_ = CONSOLE_KEPT_LINES;
    // Positions inside the dropped part fall to the start of the text.
    const auto moved = [cut](std::size_t at) { return at > cut ? at - cut : 0; };
    caret_ = moved(caret_);
    anchor_ = moved(anchor_);
    lastLineStart_ = moved(lastLineStart_);
    // With the front gone, no leading character counts as kept; only the unchanged end can still
    // be reused.
    changePrefix_ = 0;
    changeSuffix_ = std::min(changeSuffix_, text_.size());
}

bool CConsoleBox::takeChange(std::size_t& prefix, std::size_t& suffix)
{
    // npos means no edit since the last call; taking the range puts both values back to it.
    if (changePrefix_ == std::string::npos)
        return false;
    prefix = changePrefix_;
    suffix = changeSuffix_;
    changePrefix_ = changeSuffix_ = std::string::npos;
    return true;
}

std::size_t CConsoleBox::promptEnd() const
{
    const std::size_t start = lastLineStart();
    const std::size_t lineLength = text_.size() - start;
    // The last line may be shorter than the prompt, for instance while output is being printed.
    // The end of the line is used then, and typedLine is empty instead of starting beyond the
    // text.
    return start + (prompt_.size() < lineLength ? prompt_.size() : lineLength);
}

std::string CConsoleBox::lastLine() const
{
    return text_.substr(lastLineStart());
}

std::string CConsoleBox::typedLine() const
{
    return text_.substr(promptEnd());
}

void CConsoleBox::setSelection(std::size_t anchor, std::size_t caret)
{
    anchor_ = anchor < text_.size() ? anchor : text_.size();
    caret_ = caret < text_.size() ? caret : text_.size();
}

void CConsoleBox::selectByKey(std::size_t anchor, std::size_t caret)
{
    setSelection(anchor, caret);
    keepOutOfPrompt();
}

void CConsoleBox::keepOutOfPrompt()
{
    // With the caret on an earlier line the selection is left alone, so old output can be selected
    // and copied.
    if (!caretOnLastLine())
        return;
    const std::size_t end = promptEnd();
    if (anchor_ < end)
        anchor_ = end;
    if (caret_ < end)
        caret_ = end;
}

bool CConsoleBox::caretOnLastLine() const
{
    return caret_ >= lastLineStart();
}

bool CConsoleBox::caretInPrompt() const
{
    // The column right after the prompt still counts as inside it: with "Router>", column 7 is in
    // the prompt and column 8 is past it.
    return caretOnLastLine() && caret_ - lastLineStart() <= prompt_.size();
}

bool CConsoleBox::caretPastPrompt() const
{
    return caretOnLastLine() && caret_ - lastLineStart() > prompt_.size();
}

void CConsoleBox::caretToEnd(int column)
{
    caret_ = anchor_ = text_.size();
    if (column >= 0) {
        const std::size_t start = lastLineStart();
        const std::size_t wanted = start + static_cast<std::size_t>(column);
        caret_ = anchor_ = wanted < text_.size() ? wanted : text_.size();
    }
}

void CConsoleBox::replaceLine(const std::string& text)
{
    const std::size_t start = promptEnd();
    replaceText(start, text_.size() - start, text);
    // The line is left selected, so the next typed character replaces all of it, while Enter first
    // collapses the selection and runs the line as it stands.
    anchor_ = start;
    caret_ = text_.size();
}

void CConsoleBox::insertAtCaret(std::string_view s)
{
    const std::size_t start = selectionStart();
    replaceText(start, selectionEnd() - start, s);
    caret_ = anchor_ = start + s.size();
}

void CConsoleBox::eraseRange(std::size_t from, std::size_t to)
{
    // Backspace, Delete and cut never take any of the prompt.
    if (caretOnLastLine() && from < promptEnd())
        from = promptEnd();
    // Delete at the end of the text asks for one character too many; the range becomes empty and
    // nothing is removed.
    if (to > text_.size())
        to = text_.size();
    if (from < to)
        replaceText(from, to - from, {});
    caret_ = anchor_ = from < text_.size() ? from : text_.size();
}

// --- output -------------------------------------------------------------------

void CConsoleBox::appendText(std::string_view text)
{
    caretToEnd(-1);
    insertAtCaret(text);
}

// Formats twice: once to measure, once to fill. A formatting error gives a negative length and is
// printed as nothing. Pass a bare "\n" in the format, since "\r\n" would come out with two "\r".
void CConsoleBox::print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    // The measuring call uses up its argument list, so it gets a copy and the original remains for
    // the second call.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string formatted;
    if (length > 0) {
        // vsnprintf also writes a terminating zero, so there is room for one more character, which
        // the resize below takes off again.
        formatted.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(formatted.data(), formatted.size(), format, args);
        formatted.resize(static_cast<std::size_t>(length));
    }
    va_end(args);

    std::string out;
    out.reserve(formatted.size());
    for (char c : formatted) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    appendText(out);
}

void CConsoleBox::printRequest(std::string_view text)
{
    caretToEnd(-1);
    appendText(NEW_LINE);
    // Passing the text as an argument keeps percent signs in it literal, and the explicit length
    // is needed because a string_view need not end in a zero.
    print("%.*s", int(text.size()), text.data());
}

// The prompt is added to whatever the last line holds, so the output before it must have ended its
// line; otherwise promptEnd would count the wrong characters as the prompt.
void CConsoleBox::setPrompt(const std::string& text)
{
    prompt_ = text;
    appendText(prompt_);
}

// --- address helpers ------------------------------------------------------------

bool CConsoleBox::parseIp(std::string_view word, IpAddress& out)
{
    return parseConsoleIp(word, out);
}

int CConsoleBox::maskPrefixLength(IpAddress mask)
{
    return consoleMaskPrefixLength(mask);
}

std::string CConsoleBox::formatIp(IpAddress address)
{
    return formatConsoleIp(address);
}
