/*
 * Reads and writes the named byte streams of an OLE compound file through libgsf. Both public
 * writers go through writeStreams and both readers through readStreams, which hands out its
 * results only after every requested stream has been read. These two helpers open a Capture before
 * touching the library, so that libgsf is initialised and the GLib messages of the call end up in
 * the returned error text. Library objects are held by Ref locals, which are released in reverse
 * order of declaration: a stream before its container, the container before the file under it.
 */
#include "document/compoundfile.h"

#include <filesystem>
#include <mutex>
#include <string_view>

#include <gsf/gsf.h>

namespace {

// GLib messages raised while one of our calls runs on this thread; other
// messages go to GLib's own handler.
thread_local std::string* capturedMessages = nullptr;

// Several messages of one call are joined with "; ", each led by its domain when it has one:
// domain "gsf" and text "bad header" become "gsf: bad header".
void logHandler(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer data)
{
    if (!capturedMessages) {
        g_log_default_handler(domain, level, message, data);
        return;
    }
    if (!capturedMessages->empty())
        *capturedMessages += "; ";
    if (domain)
        *capturedMessages += std::string(domain) + ": ";
    *capturedMessages += message ? message : "";
}

void initGsf()
{
    static std::once_flag once;
    // Threads that arrive during the first call wait here until the library is ready. The handler
    // stays installed for the whole process, so the per-thread pointer alone decides where a
    // message goes.
    std::call_once(once, [] {
        g_log_set_default_handler(logHandler, nullptr);
        gsf_init();
    });
}

// Collects GLib messages for the lifetime of one call.
class Capture {
public:
    Capture()
    {
        initGsf();
        // The earlier target is remembered and put back by the destructor, so captures may nest on
        // one thread as long as they end in reverse order. The pointer refers to a member of this
        // object, which is why copying is ruled out.
        previous_ = capturedMessages;
        capturedMessages = &messages_;
    }
    ~Capture() { capturedMessages = previous_; }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    // The reason, with whatever GLib said about it.
    // A message of the stdio layer that starts with `path` loses that prefix.
    std::string error(const std::string& reason, GError* err = nullptr, const std::string& path = {})
    {
        // Takes ownership of `err` and frees it, so the caller must not use it afterwards. With
        // path "a.kel", the reason "cannot open" and the message "a.kel: Permission denied" give
        // "cannot open: Permission denied", followed by any captured messages in parentheses.
        std::string text = reason;
        if (err && err->message) {
            std::string_view message = err->message;
            if (!path.empty() && message.starts_with(path + ": "))
                message.remove_prefix(path.size() + 2);
            text += ": " + std::string(message);
        }
        if (err)
            g_error_free(err);
        if (!messages_.empty())
            text += " (" + messages_ + ")";
        return text;
    }

private:
    std::string messages_;
    std::string* previous_;
};

// Owns one reference of a GObject.
template <class T>
class Ref {
public:
    // Takes over the reference the caller received and adds none of its own; null is allowed. A
    // copy would give the same reference back twice.
    explicit Ref(T* p = nullptr) : p_(p) {}
    ~Ref()
    {
        if (p_)
            g_object_unref(p_);
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_;
};

std::string quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

}  // namespace

namespace {
struct NamedStream {
    const char* name;
    std::span<const std::uint8_t> bytes;
};

std::string writeStreams(const std::string& path, std::initializer_list<NamedStream> streams)
{
    Capture capture;
    GError* err = nullptr;
    // The stdio sink writes a temporary file and renames it over `path` on close.
    Ref<GsfOutput> sink(gsf_output_stdio_new(path.c_str(), &err));
    if (!sink)
        return capture.error("cannot write " + quoted(path), err, path);
    Ref<GsfOutfile> ole(gsf_outfile_msole_new(sink.get()));
    if (!ole)
        return capture.error("cannot write " + quoted(path));
    bool ok = true;
    for (const NamedStream& s : streams) {
        Ref<GsfOutput> stream(gsf_outfile_new_child(ole.get(), s.name, FALSE));
        bool written = stream && gsf_output_write(stream.get(), s.bytes.size(), s.bytes.data());
        // The close comes before `written` in the condition, so a stream is closed even when its
        // write failed. This happens before the container itself is closed.
        written = stream && gsf_output_close(stream.get()) && written;
        ok = ok && written;
    }
    // Closing the compound file closes (and so renames) the sink as well.
    ok = gsf_output_close(GSF_OUTPUT(ole.get())) && ok;
    if (!gsf_output_is_closed(sink.get()))
        ok = gsf_output_close(sink.get()) && ok;
    if (!ok) {
        // This error still belongs to the sink. Its text is copied into the reason instead of
        // passing the pointer to Capture::error, which would free it.
        const GError* sinkError = gsf_output_error(sink.get());
        const std::string detail = sinkError && sinkError->message ? ": " + std::string(sinkError->message) : "";
        return capture.error("cannot write " + quoted(path) + detail);
    }
    return {};
}

// Reads the named stream of an open compound file. `present` (when given)
// says whether it was there; without it a missing stream is an error.
std::string readStream(Capture& capture, GsfInfile* ole, const std::string& path, const char* name,
                       std::vector<std::uint8_t>& bytes, bool* present)
{
    const std::string label = std::string("\"") + name + "\"";
    Ref<GsfInput> stream(gsf_infile_child_by_name(ole, name));
    // A child that can have children of its own is a storage, not a stream. It is an error even
    // when `present` is given; only a child that is not there at all counts as absent.
    if (!stream || (GSF_IS_INFILE(stream.get()) && gsf_infile_num_children(GSF_INFILE(stream.get())) >= 0)) {
        if (present && !stream) {
            *present = false;
            return {};
        }
        return capture.error(quoted(path) + " has no " + label + " stream");
    }
    const gsf_off_t size = gsf_input_size(stream.get());
    // The limit holds for either stream and is checked before memory is allocated: 67108864 bytes
    // pass, one more is refused.
    if (size < 0 || std::uint64_t(size) > CompoundFile::MAX_CONTENTS_SIZE)
        return capture.error(quoted(path) + ": " + label + " stream of " + std::to_string(size) +
                             " bytes is too large");
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    constexpr std::size_t CHUNK = 64 * 1024;
    for (std::size_t done = 0; done < data.size();) {
        // A stream of 150000 bytes is read as 65536, 65536 and 18928 bytes. An empty stream skips
        // the loop and gives an empty vector.
        const std::size_t n = std::min(CHUNK, data.size() - done);
        if (!gsf_input_read(stream.get(), n, data.data() + done))
            return capture.error("cannot read the " + label + " stream of " + quoted(path));
        done += n;
    }
    bytes = std::move(data);
    if (present)
        *present = true;
    return {};
}

std::string readStreams(const std::string& path, std::vector<std::uint8_t>& contents,
                        std::vector<std::uint8_t>* settings, bool* hasSettings)
{
    Capture capture;
    std::error_code ec;
    // Only something that exists and is not a regular file is refused here. A missing path goes on
    // to the open below, which supplies the system's reason.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        return "cannot open " + quoted(path) + ": not a regular file";
    GError* err = nullptr;
    Ref<GsfInput> input(gsf_input_stdio_new(path.c_str(), &err));
    if (!input)
        return capture.error("cannot open " + quoted(path), err, path);
    Ref<GsfInfile> ole(gsf_infile_msole_new(input.get(), &err));
    if (!ole)
        return capture.error(quoted(path) + " is not a compound file", err);
    std::vector<std::uint8_t> data;
    if (std::string error = readStream(capture, ole.get(), path, CompoundFile::CONTENTS_STREAM, data, nullptr);
        !error.empty())
        return error;
    // `hasSettings` must be given whenever `settings` is. The stream is read into a local vector,
    // so a failure here leaves both of the caller's vectors as they were.
    if (settings) {
        std::vector<std::uint8_t> extra;
        bool present = false;
        if (std::string error = readStream(capture, ole.get(), path, CompoundFile::SETTINGS_STREAM, extra, &present);
            !error.empty())
            return error;
        *settings = std::move(extra);
        *hasSettings = present;
    }
    contents = std::move(data);
    return {};
}
}  // namespace

std::string CompoundFile::writeContents(const std::string& path, std::span<const std::uint8_t> bytes)
{
    return writeStreams(path, {{CONTENTS_STREAM, bytes}});
}

std::string CompoundFile::writeDocument(const std::string& path, std::span<const std::uint8_t> contents,
                                        std::span<const std::uint8_t> settings)
{
    return writeStreams(path, {{CONTENTS_STREAM, contents}, {SETTINGS_STREAM, settings}});
}

std::string CompoundFile::readDocument(const std::string& path, std::vector<std::uint8_t>& contents,
                                       std::vector<std::uint8_t>& settings, bool& hasSettings)
{
    return readStreams(path, contents, &settings, &hasSettings);
}

std::string CompoundFile::readContents(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    // Without a settings vector the "Settings" stream is not even looked for, so its state cannot
    // make this call fail.
    return readStreams(path, bytes, nullptr, nullptr);
}
