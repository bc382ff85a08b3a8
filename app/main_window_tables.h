#pragma once
// What the main window is made of, as data: every control with its id, kind,
// parent, design rectangle, texts, items, icons and starting state; the item
// lists of the combos; the settings names under which the controls are kept;
// the addresses of the hosts and pages the window names.
//
// Building the window walks these tables, so they are the one place where a
// caption, a tip or an item is written down.

#include <cstdint>
#include <span>
#include <string_view>

namespace rg_korlin_app {

enum class MainControlKind : int32_t {
    Container,      // the settings panel
    Check,          // check box
    Edit,           // single-line edit box
    EditableCombo,  // combo box taking free text
    ListCombo,      // combo box whose text is the chosen item's
    Link,           // hyperlink that opens its address
    Line,           // a one-unit rule
    SuperEdit,      // chat view and question box
    Heading,        // area heading
    Button,
    Banner,
};

// Parent id of a control placed straight on the form.
inline constexpr int32_t kFormParent = 0;
inline constexpr int32_t kNoItem = -1;
inline constexpr int32_t kNoColor = -1;

inline constexpr std::u16string_view kPanelFont = u"微软雅黑, 11, 0, 0, 0, 0, 0";
inline constexpr std::u16string_view kButtonFont = u"微软雅黑, 12, 0, 0, 0, 0, 0";
inline constexpr std::u16string_view kHeadingFont = u"微软雅黑, 18, 0, 0, 0, 0, 0";

struct MainControlSpec {
    int32_t id = 0;
    MainControlKind kind = MainControlKind::Container;
    int32_t parent = kFormParent;
    // Design units: left, top, width, height.
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::u16string_view caption = {};
    std::u16string_view tip = {};
    // Grey hint of an edit box.
    std::u16string_view hint = {};
    std::span<const std::u16string_view> items = {};
    // The item icon of a combo (index 0) or the picture of a button, by
    // resource id; 0 none. A second item icon (index 1) for the model list.
    int32_t icon = 0;
    int32_t icon2 = 0;
    // Design size of a combo's item icons; 0 the combo's own.
    int32_t iconSize = 0;
    int32_t startItem = kNoItem;
    // Empty: the control's own default font.
    std::u16string_view font = {};
    bool hidden = false;
    bool checked = false;
    // An edit box that holds an API key: masked, and stored protected.
    bool apiKey = false;
    std::u16string_view address = {};
    // Line background or heading colour (COLORREF); kNoColor none.
    int32_t color = kNoColor;
    bool readOnly = false;
    bool handCursor = false;
};

// The 62 controls, ids 101 to 162 in id order (the creation order).
std::span<const MainControlSpec> MainWindowControls();
// The control with that id; the id must be one of 101 to 162.
const MainControlSpec& MainControl(int32_t id);
inline constexpr int32_t kFirstControlId = 101;
inline constexpr int32_t kLastControlId = 162;

// Item lists.
std::span<const std::u16string_view> DomainListA();  // 104, GPT 3.5
std::span<const std::u16string_view> DomainListB();  // 106, GPT 4.0
std::span<const std::u16string_view> DomainListC();  // 112, Tongyi
std::span<const std::u16string_view> DomainListD();  // 129, 01.AI
std::span<const std::u16string_view> DomainListE();  // 140, Kimi
std::span<const std::u16string_view> RoleList();     // 108
std::span<const std::u16string_view> PresetList();   // 158
// 160: model names with their remarks, and the four group headings, each
// carrying the item fields "||1||1" (icon 1, greyed, not choosable).
std::span<const std::u16string_view> ModelList();
inline constexpr std::u16string_view kHeadingItemFields = u"||1||1";

// The riddle that the preset list and the help text share.
inline constexpr std::u16string_view kWriterRiddle = u"鲁迅为什么要暴打周树人？";

// Hosts and pages. The services' own hosts and key pages are the real ones;
// the relay provider and the maker are placeholders under a reserved
// example domain, so that nothing real is reached by accident.
inline constexpr std::u16string_view kOpenAiHost = u"api.openai.com";
inline constexpr std::u16string_view kDashScopeHost = u"dashscope.aliyuncs.com";
inline constexpr std::u16string_view kYiHost = u"api.lingyiwanwu.com";
inline constexpr std::u16string_view kMoonshotHost = u"api.moonshot.cn";
inline constexpr std::u16string_view kLoopbackHost = u"http://127.0.0.1:8000";
inline constexpr std::u16string_view kRelayHost1 = u"relay1.example.com";
inline constexpr std::u16string_view kRelayHost2 = u"relay2.example.com";
inline constexpr std::u16string_view kRelayHost3 = u"relay3.example.com";
inline constexpr std::u16string_view kRelayHost4 = u"relay4.example.com";
inline constexpr std::u16string_view kRelayHostGpt4 = u"relay-gpt4.example.com";
inline constexpr std::u16string_view kOpenAiKeyPage = u"https://platform.openai.com/api-keys";
inline constexpr std::u16string_view kYiKeyPage = u"https://platform.lingyiwanwu.com/apikeys";
inline constexpr std::u16string_view kMoonshotKeyPage = u"https://platform.moonshot.cn/console/api-keys";
inline constexpr std::u16string_view kMakerHomePage = u"https://www.example.com/";
inline constexpr std::u16string_view kMakerDashScopeKeyPage = u"https://www.example.com/dashscope-key.html";
inline constexpr std::u16string_view kMakerRelayShopPage = u"https://www.example.com/shop/relay-key.html";

// How a setting is kept.
enum class MainBindingKind : int32_t { Combo, Edit, ApiKey, Check, RichEdit, WindowPlacement };

struct MainSettingBinding {
    // The key K; empty for the check box whose key is its caption.
    std::u16string_view name;
    // Control id; kFormParent for the window placement.
    int32_t control = 0;
    MainBindingKind kind = MainBindingKind::Combo;
};

inline constexpr std::u16string_view kMainSection = u"主界面";
// The 45 bindings, in the order they run.
std::span<const MainSettingBinding> MainSettingBindings();
// The binding of a settings name (as the send flow asks for them), or null.
const MainSettingBinding* FindMainSettingBinding(std::u16string_view name);

}  // namespace rg_korlin_app
