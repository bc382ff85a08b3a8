// Load and save of a settings file of 10,000 keys in 50 sections.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "framework/core/numbers.h"
#include "textdata/settings_store.h"

using namespace rg_Quorvane_MingLingJi;

namespace {

// 50 sections of 200 keys: 10,000 keys in all.
constexpr int kSections = 50;
constexpr int kKeysPerSection = 200;

class SettingsFile {
public:
    SettingsFile() {
        // The process id in the name keeps runs in parallel from sharing one file.
        m_path = std::filesystem::temp_directory_path() / ("qp-settings-bench-" + std::to_string(::getpid()) + ".ini");
        rg_QuorvanePeiZhiLei store;
        for (int s = 0; s < kSections; ++s) {
            const CWString section = CWString(u"分组") + IntToText(s);
            for (int k = 0; k < kKeysPerSection; ++k) {
                // Each value carries a 0x1E character between its two parts, and section and key
                // names mix Chinese with ASCII.
                store.SetValue(section, CWString(u"编辑框Key") + IntToText(k),
                               CWString(u"值 value ") + IntToText(s * 1000 + k) + u"\x1E第二行 second line");
            }
        }
        CWString path = Path();
        store.SaveIfChanged(path);
    }
    ~SettingsFile() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing when the file is already
        // gone.
        std::filesystem::remove(m_path, ec);
    }
    CWString Path() const { return CWString::FromUtf8(m_path.string()); }

private:
    std::filesystem::path m_path;
};

void BM_SettingsLoadAndSaveUnchanged(benchmark::State& state) {
    // The file is written once, outside the timed loop; each iteration loads it into a new store.
    SettingsFile file;
    for (auto _ : state) {
        rg_QuorvanePeiZhiLei store;
        store.LoadFile(file.Path());
        CWString path;
        benchmark::DoNotOptimize(store.SaveIfChanged(path));
    }
}
BENCHMARK(BM_SettingsLoadAndSaveUnchanged)->Unit(benchmark::kMillisecond);

void BM_SettingsLoadChangeAndSave(benchmark::State& state) {
    SettingsFile file;
    int round = 0;
    for (auto _ : state) {
        rg_QuorvanePeiZhiLei store;
        store.LoadFile(file.Path());
        // ++round gives a value never used in an earlier round, replacing the value of an existing
        // key, 编辑框Key7 in 分组7.
        store.SetValue(u"分组7", u"编辑框Key7", IntToText(++round));
        CWString path;
        benchmark::DoNotOptimize(store.SaveIfChanged(path));
    }
}
BENCHMARK(BM_SettingsLoadChangeAndSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
