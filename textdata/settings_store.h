#pragma once
// The settings store: named sections of text keys and values, kept in one
// UTF-16 INI file that is written only when its text changed.
//
// File format, as written: FF FE, then UTF-16LE text without a terminating
// zero. For each section holding at least one key, in code-unit order of the
// names: "[" name "]", then key "=" value per key in code-unit order; every
// line ends with CR LF. No comments, blank lines or spaces around "=".

#include <cstdint>
#include <vector>

#include "framework/core/object.h"
#include "framework/core/tables.h"
#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

// The in-memory configuration set: sections, file name and the digest of the
// text last read or written.
class rg_QuorvaneNeiCunPeiZhiJiLei : public KorObject<rg_QuorvaneNeiCunPeiZhiJiLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_MingLingJi::rg_QuorvaneNeiCunPeiZhiJiLei";
    static constexpr auto KorMembers() {
        using S = rg_QuorvaneNeiCunPeiZhiJiLei;
        return std::make_tuple(&S::ConfigFileName, &S::SavedTextHash, &S::SectionTables, &S::SectionIndex,
                               &S::UnreadableFileName, &S::ReadOnlyFileName);
    }

    // Replaces the whole content by the file's. A file with a byte order mark
    // is read in its charset; one without is UTF-16LE when it holds zero
    // bytes, else UTF-8 or the ANSI charset as its bytes suggest. Returns
    // false only when the file exists but could not be read (a symbolic link
    // to nothing included); the store is then empty and will not save over
    // that file. A read-only file is loaded, and not saved over either.
    bool LoadFile(const CWString& path);
    // Adds the sections and keys of an INI text to the content.
    void ParseText(const CWString& text);
    // The file's text, without byte order mark.
    void ToText(CWString& out) const;
    // Writes the file (atomically) when its text differs from the one last
    // read or written. An empty path means ConfigFileName, which the caller
    // receives. True when nothing needed writing or the write succeeded;
    // false too for a file that KeepsAsItIs.
    bool SaveIfChanged(CWString& path);
    // A file that the last load found unreadable or read-only: it is never
    // written.
    bool KeepsAsItIs(const CWString& path) const;

    void SetValue(const CWString& section, const CWString& key, const CWString& value);
    // The value, or `defaultValue` when the section or key is missing.
    CWString GetValue(const CWString& section, const CWString& key, const CWString& defaultValue) const;
    void GetValueInto(CWString& dest, const CWString& section, const CWString& key, const CWString& defaultValue) const;

    CWString ConfigFileName;
    // Lower-case hex SHA-1 of the UTF-16LE text last read or written.
    CWString SavedTextHash;
    // One table per section, in order of creation.
    std::vector<rg_WenBenDaoWenBenHaXiBiao> SectionTables;
    // Section name to its position in SectionTables.
    rg_WenBenDaoZhengShuHaXiBiao SectionIndex;
    // A file that exists but could not be read when it was last loaded.
    CWString UnreadableFileName;
    // A file that was loaded but may not be written (no write permission).
    CWString ReadOnlyFileName;

private:
    int32_t SectionPosition(const CWString& name);
};

// The settings object: the settings store with a current section.
// Adds the current section in which the item operations work. Values set as
// items hold no CR LF: each pair is stored as U+001E.
class rg_QuorvanePeiZhiLei : public KorObject<rg_QuorvanePeiZhiLei, rg_QuorvaneNeiCunPeiZhiJiLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_MingLingJi::rg_QuorvanePeiZhiLei";
    static constexpr auto KorMembers() { return std::make_tuple(&rg_QuorvanePeiZhiLei::CurrentSection); }

    // The value in CurrentSection (or the default) with U+001E turned into CR LF.
    CWString GetItem(const CWString& key, const CWString& defaultValue) const;
    // Stores the value in CurrentSection with every CR LF turned into U+001E.
    bool SetItem(const CWString& key, const CWString& value);

    CWString CurrentSection;
};

}  // namespace rg_Quorvane_MingLingJi
