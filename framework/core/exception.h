#pragma once
// The framework's run-time error: an integer code and a description. Only the
// framework raises it; the program's own operations return failures instead.

#include <exception>
#include <string>

#include "framework/core/wstring.h"

class CKorException : public std::exception {
public:
    CKorException(int code, CWString description)
        : m_code(code), m_description(std::move(description)), m_what(m_description.ToUtf8()) {}

    int Code() const { return m_code; }
    const CWString& Description() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int m_code;
    CWString m_description;
    std::string m_what;
};
