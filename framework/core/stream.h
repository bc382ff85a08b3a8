#pragma once
// The framework's object stream: a flat little-endian binary format used by
// Load and Save. Reading stops at the first short read; every later read
// fails too, so a truncated stream never yields half-filled values silently.

#include <cstdint>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "framework/core/mem.h"
#include "framework/core/wstring.h"

class CKorObject;

class KorStream {
public:
    KorStream() = default;
    explicit KorStream(CKorMem bytes) : m_bytes(std::move(bytes)) {}

    const CKorMem& Bytes() const { return m_bytes; }
    bool Failed() const { return m_failed; }
    bool AtEnd() const { return m_pos >= m_bytes.size(); }

    void WriteRaw(const void* data, size_t size) { m_bytes.Append(data, size); }
    bool ReadRaw(void* data, size_t size);

    void Write(int32_t v) { WriteLe(static_cast<uint64_t>(static_cast<uint32_t>(v)), 4); }
    void Write(uint32_t v) { WriteLe(v, 4); }
    void Write(int64_t v) { WriteLe(static_cast<uint64_t>(v), 8); }
    void Write(bool v) { Write(int32_t(v ? 1 : 0)); }
    void Write(double v);
    void Write(const CWString& s);  // unit count (-1 absent), then UTF-16LE units
    void Write(const CKorMem& m);   // byte count (-1 absent), then the bytes

    bool Read(int32_t& v);
    bool Read(uint32_t& v);
    bool Read(int64_t& v);
    bool Read(bool& v);
    bool Read(double& v);
    bool Read(CWString& s);
    bool Read(CKorMem& m);

private:
    void WriteLe(uint64_t v, int bytes);
    bool ReadLe(uint64_t& v, int bytes);

    CKorMem m_bytes;
    size_t m_pos = 0;
    bool m_failed = false;
};
