/*
 * Makes the temporary folder and the locale switch that TempDir and LocaleGuard hold, and undoes
 * both in their destructors.
 */
#include "tests/support/fakes.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qp-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern becomes the created folder's path.
    if (!::mkdtemp(pattern.data())) std::abort();
    m_path = pattern + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

LocaleGuard::LocaleGuard(const char* name) {
    const char* prev = std::setlocale(LC_ALL, nullptr);
    m_previous = prev ? prev : "C";
    // The C++ global locale is tried only when the C call accepts the name, and a name std::locale
    // rejects is ignored.
    if (std::setlocale(LC_ALL, name)) {
        active = true;
        try {
            std::locale::global(std::locale(name));
        } catch (...) {}
    }
}

LocaleGuard::~LocaleGuard() {
    std::setlocale(LC_ALL, m_previous.c_str());
    std::locale::global(std::locale::classic());
}
