#pragma once
// Growable byte buffer of the framework, with the absent mark.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class CKorMem {
public:
    CKorMem() = default;
    explicit CKorMem(size_t size, uint8_t fill = 0) : m_bytes(size, fill) {}
    CKorMem(const void* data, size_t size);
    CKorMem(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    static CKorMem FromString(std::string_view s) { return CKorMem(s.data(), s.size()); }

    static CKorMem Null();
    bool IsNull() const { return m_null; }
    void SetNull(bool null = true);

    const uint8_t* data() const { return m_bytes.data(); }
    uint8_t* data() { return m_bytes.data(); }
    size_t size() const { return m_bytes.size(); }
    int GetSize() const { return static_cast<int>(m_bytes.size()); }
    bool IsEmpty() const { return m_bytes.empty(); }
    uint8_t operator[](size_t i) const { return m_bytes[i]; }
    uint8_t& operator[](size_t i) { return m_bytes[i]; }
    std::span<const uint8_t> bytes() const { return m_bytes; }
    std::string_view AsStringView() const { return {reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size()}; }
    std::vector<uint8_t>& vec() { return m_bytes; }
    const std::vector<uint8_t>& vec() const { return m_bytes; }

    void Clear();
    void Resize(size_t size) {
        m_bytes.resize(size);
        m_null = false;
    }
    void Reserve(size_t size) { m_bytes.reserve(size); }
    CKorMem& Append(const void* data, size_t size);
    CKorMem& Append(const CKorMem& other) { return Append(other.data(), other.size()); }
    CKorMem& Append(std::string_view s) { return Append(s.data(), s.size()); }
    CKorMem& AppendByte(uint8_t b);
    // Byte offset of needle at or after start, -1 when absent.
    int Find(std::span<const uint8_t> needle, int start = 0) const;
    CKorMem Mid(int start, int count = -1) const;

    // The framework's 31-bit buffer hash: w = size; w = w*5 + each whole
    // little-endian 32-bit word; then w = w*5 + each remaining byte; low 31 bits.
    int32_t Hash31() const;

    friend bool operator==(const CKorMem& a, const CKorMem& b) { return a.m_bytes == b.m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    bool m_null = false;
};
