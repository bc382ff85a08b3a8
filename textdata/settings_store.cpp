/*
 * Loads, edits and saves the settings store. LoadFile clears the store, reads and decodes the
 * bytes, parses INI lines into per-section tables and remembers the SHA-1 of the bytes without
 * their byte order mark. SaveIfChanged serializes the tables, hashes their UTF-16LE bytes the same
 * way and writes only when the digest differs. Section names map through SectionIndex to positions
 * in SectionTables. The item methods work in CurrentSection and swap CR LF with the line-break
 * mark text.
 */
#include "textdata/settings_store.h"

#include <algorithm>
#include <cstring>

#include "framework/core/files.h"
#include "textdata/charset.h"
#include "textdata/escapes.h"
#include "textdata/line_reader.h"
#include "textdata/sha1.h"
#include "textdata/text_commands.h"

namespace rg_Quorvane_MingLingJi {

namespace {

bool StartsWith(const CKorMem& bytes, std::initializer_list<uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.data());
}

// The text of a settings file. `bytes` loses its byte order mark, so that it
// holds what the remembered digest covers.
CWString DecodeSettingsFile(CKorMem& bytes) {
    // Stays UTF-16LE when there is no mark and the bytes hold a zero somewhere.
    CWString charset(u"UTF-16LE");
    size_t mark = 0;
    // A single FF byte counts as a cut-off UTF-16LE mark; min keeps the erase inside that one-byte
    // buffer.
    if (StartsWith(bytes, {0xFF, 0xFE}) || (bytes.size() == 1 && bytes[0] == 0xFF)) {
        mark = std::min<size_t>(2, bytes.size());
    } else if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        mark = 3;
        charset = u"UTF-8";
    } else if (StartsWith(bytes, {0xFE, 0xFF})) {
        mark = 2;
        charset = u"UTF-16BE";
    } else if (!bytes.IsEmpty() && !std::memchr(bytes.data(), 0, bytes.size())) {
        // UTF-16 text always holds zero bytes ("[", "=" and CR LF are ASCII);
        // without any, someone saved the file in an 8-bit charset.
        int unused = 0;
        charset = DetectBytesCharset(bytes, false, unused);
    }
    // The mark is dropped before hashing because SaveIfChanged hashes text without one. A file
    // read back unchanged therefore yields the same digest and is not rewritten.
    bytes.vec().erase(bytes.vec().begin(), bytes.vec().begin() + static_cast<std::ptrdiff_t>(mark));

    CWString text;
    if (charset == u"UTF-16LE") {
        text = Utf16LeBytesToText(bytes);
    } else {
        CKorMem wide = bytes;
        CWString target(u"UTF-16");
        ConvertTextCharset(wide, charset, target);
        text = Utf16LeBytesToText(wide);
    }
    // Everything from the first zero unit onward is dropped.
    const int zero = text.Find(u'\0');
    if (zero >= 0) text = text.Left(zero);
    return text;
}

}  // namespace

// A name seen for the first time gets a new empty table at the end. Positions never change
// afterwards, because tables are only appended or cleared all at once.
int32_t rg_QuorvaneNeiCunPeiZhiJiLei::SectionPosition(const CWString& name) {
    if (const int32_t* position = SectionIndex.Find(name)) return *position;
    SectionTables.emplace_back();
    const auto position = static_cast<int32_t>(SectionTables.size() - 1);
    SectionIndex.Set(name, position);
    return position;
}

// Everything is cleared first, so an unreadable file leaves an empty store that still names the
// path.
bool rg_QuorvaneNeiCunPeiZhiJiLei::LoadFile(const CWString& path) {
    SectionIndex.Clear();
    SectionTables.clear();
    ConfigFileName = path;
    UnreadableFileName.Clear();
    ReadOnlyFileName.Clear();

    CKorMem bytes;
    const FileReadStatus status = ReadFileBytes(path, bytes);
    if (status == FileReadStatus::Unreadable) UnreadableFileName = path;
    if (status == FileReadStatus::Ok && IsReadOnlyFile(path)) ReadOnlyFileName = path;
    // Decoding and hashing run for every status, so the digest always describes the bytes that
    // were parsed.
    ParseText(DecodeSettingsFile(bytes));
    SavedTextHash = Sha1HexOfBytes(bytes);
    return status != FileReadStatus::Unreadable;
}

void rg_QuorvaneNeiCunPeiZhiJiLei::ParseText(const CWString& text) {
    rg_QuorvaneDouRuYiHangLei reader;
    reader.SourceText = text;
    reader.SetSeparator();
    int32_t current = -1;
    CWString line;
    while (reader.ReadPosition <= reader.LastIndex) {
        reader.ReadLine(line);
        const int length = line.GetLength();
        if (length == 0) continue;
        // "[Main]" opens section Main and "[]" opens the section with an empty name. Lines before
        // any header, and lines without "=", are skipped.
        if (length >= 2 && line[0] == u'[' && line[length - 1] == u']') {
            current = SectionPosition(line.Mid(1, length - 2));
            continue;
        }
        if (current < 0) continue;
        const int equals = line.Find(u'=');
        if (equals < 0) continue;
        // Only the first "=" splits the line: "a=b=c" has key "a" and value "b=c".
        SectionTables[static_cast<size_t>(current)].Set(line.Left(equals), line.Mid(equals + 1));
    }
}

// Window messages are not dispatched here: a handler running in the middle
// could change or reload the store while it is being written out.
void rg_QuorvaneNeiCunPeiZhiJiLei::ToText(CWString& out) const {
    std::u16string text;
    text.reserve(100 * SectionIndex.map.size());
    for (const auto& [name, position] : SectionIndex.map) {
        const auto& keys = SectionTables[static_cast<size_t>(position)].map;
        // Sections with no keys, such as a lone header, are not written.
        if (keys.empty()) continue;
        text += u'[';
        text += name.view();
        text += u"]\r\n";
        for (const auto& [key, value] : keys) {
            text += key.view();
            text += u'=';
            text += value.view();
            text += u"\r\n";
        }
    }
    out = CWString(std::move(text));
}

bool rg_QuorvaneNeiCunPeiZhiJiLei::SaveIfChanged(CWString& path) {
    CWString text;
    ToText(text);
    const CKorMem bytes = TextToUtf16LeBytes(text.view());
    const CWString hash = Sha1HexOfBytes(bytes);
    // An empty digest means hashing failed; the file is then written rather than treated as
    // unchanged.
    if (!hash.IsEmpty() && hash == SavedTextHash) return true;

    // The path actually used is written back into the caller's argument.
    if (path.IsEmpty()) path = ConfigFileName;
    if (path.IsEmpty()) return false;
    // Saving over a file that could not be read would lose whatever it holds;
    // one without write permission was made so to be kept.
    if (KeepsAsItIs(path)) return false;

    // The mark is prepended after hashing, matching LoadFile, which hashes the bytes after
    // removing it.
    CKorMem file = ByteOrderMarkFor(CWString(u"UTF-16"));
    file.Append(bytes);
    if (!WriteFileAtomic(path, file)) return false;
    // Remembered only once written, so that a failed save is tried again.
    SavedTextHash = hash;
    return true;
}

bool rg_QuorvaneNeiCunPeiZhiJiLei::KeepsAsItIs(const CWString& path) const {
    return !path.IsEmpty() && (path == UnreadableFileName || path == ReadOnlyFileName);
}

void rg_QuorvaneNeiCunPeiZhiJiLei::SetValue(const CWString& section, const CWString& key, const CWString& value) {
    SectionTables[static_cast<size_t>(SectionPosition(section))].Set(key, value);
}

// Unlike SetValue, a lookup never creates a missing section.
CWString rg_QuorvaneNeiCunPeiZhiJiLei::GetValue(const CWString& section, const CWString& key,
                                                const CWString& defaultValue) const {
    const int32_t* position = SectionIndex.Find(section);
    if (!position) return defaultValue;
    const CWString* value = SectionTables[static_cast<size_t>(*position)].Find(key);
    return value ? *value : defaultValue;
}

void rg_QuorvaneNeiCunPeiZhiJiLei::GetValueInto(CWString& dest, const CWString& section, const CWString& key,
                                                const CWString& defaultValue) const {
    dest = GetValue(section, key, defaultValue);
}

CWString rg_QuorvanePeiZhiLei::GetItem(const CWString& key, const CWString& defaultValue) const {
    CWString value;
    GetValueInto(value, CurrentSection, key, defaultValue);
    return ReplaceText(value, LineBreakMarkText().view(), u"\r\n");
}

bool rg_QuorvanePeiZhiLei::SetItem(const CWString& key, const CWString& value) {
    SetValue(CurrentSection, key, ReplaceText(value, u"\r\n", LineBreakMarkText().view()));
    return true;
}

}  // namespace rg_Quorvane_MingLingJi
