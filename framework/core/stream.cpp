/*
 * Writes values into a growing byte buffer and reads them back in the same order. Every integer
 * goes through one pair of little-endian helpers. Texts and blobs are stored as a 32-bit count
 * followed by their contents. Reads share a cursor and a sticky failure flag: once any read runs
 * short, ReadRaw refuses every later read.
 */
#include "framework/core/stream.h"

#include <bit>
#include <cstring>

bool KorStream::ReadRaw(void* data, size_t size) {
    if (m_failed || m_bytes.size() - m_pos < size || m_pos > m_bytes.size()) {
        m_failed = true;
        return false;
    }
    if (size) std::memcpy(data, m_bytes.data() + m_pos, size);
    m_pos += size;
    return true;
}

void KorStream::WriteLe(uint64_t v, int bytes) {
    uint8_t buf[8];
    for (int i = 0; i < bytes; ++i)
        buf[i] = static_cast<uint8_t>(v >> (8 * i));
    m_bytes.Append(buf, static_cast<size_t>(bytes));
}

bool KorStream::ReadLe(uint64_t& v, int bytes) {
    uint8_t buf[8];
    if (!ReadRaw(buf, static_cast<size_t>(bytes))) return false;
    v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint64_t(buf[i]) << (8 * i);
    return true;
}

void KorStream::Write(double v) { WriteLe(std::bit_cast<uint64_t>(v), 8); }

void KorStream::Write(const CWString& s) {
    if (s.IsNull()) {
        Write(int32_t(-1));
        return;
    }
    Write(int32_t(s.GetLength()));
    for (char16_t c : s.str())
        WriteLe(c, 2);
}

void KorStream::Write(const CKorMem& m) {
    if (m.IsNull()) {
        Write(int32_t(-1));
        return;
    }
    Write(int32_t(m.GetSize()));
    WriteRaw(m.data(), m.size());
}

bool KorStream::Read(int32_t& v) {
    uint64_t u;
    if (!ReadLe(u, 4)) return false;
    // The value passes through uint32_t so that 0xFFFFFFFF reads back as -1.
    v = static_cast<int32_t>(static_cast<uint32_t>(u));
    return true;
}

bool KorStream::Read(uint32_t& v) {
    uint64_t u;
    if (!ReadLe(u, 4)) return false;
    v = static_cast<uint32_t>(u);
    return true;
}

bool KorStream::Read(int64_t& v) {
    uint64_t u;
    if (!ReadLe(u, 8)) return false;
    v = static_cast<int64_t>(u);
    return true;
}

bool KorStream::Read(bool& v) {
    int32_t i;
    if (!Read(i)) return false;
    v = i != 0;
    return true;
}

bool KorStream::Read(double& v) {
    uint64_t u;
    if (!ReadLe(u, 8)) return false;
    v = std::bit_cast<double>(u);
    return true;
}

bool KorStream::Read(CWString& s) {
    int32_t n;
    if (!Read(n)) return false;
    if (n < 0) {
        s = CWString::Null();
        return true;
    }
    // The count is checked before allocating, so a huge count from damaged data fails instead of
    // reserving memory. Each unit takes two bytes, so the ReadLe calls below cannot run short.
    if (static_cast<size_t>(n) * 2 > m_bytes.size() - m_pos) {
        m_failed = true;
        return false;
    }
    std::u16string text(static_cast<size_t>(n), u'\0');
    for (auto& c : text) {
        uint64_t u = 0;
        ReadLe(u, 2);
        c = static_cast<char16_t>(u);
    }
    s = CWString(std::move(text));
    return true;
}

bool KorStream::Read(CKorMem& m) {
    int32_t n;
    if (!Read(n)) return false;
    if (n < 0) {
        m = CKorMem::Null();
        return true;
    }
    if (static_cast<size_t>(n) > m_bytes.size() - m_pos) {
        m_failed = true;
        return false;
    }
    // The blob is built from the n bytes at the cursor, which then moves past them.
    m = CKorMem(m_bytes.data() + m_pos, static_cast<size_t>(n));
    m_pos += static_cast<size_t>(n);
    return true;
}
