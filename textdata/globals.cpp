/*
 * Defines the process-wide tables, texts and registries that globals.h declares, and seeds the C
 * library's random generator while globals are built. The constant texts are fixed lookup tables
 * whose row layout callers search with anchored keys. The registries and the HTML comment regex
 * are default-constructed here and filled elsewhere. RandomSeeded and EnsureRandomSeeded together
 * make sure seeding happens once, whether start-up or a command gets there first.
 */
#include "textdata/globals.h"

#include <cstdlib>

#include "framework/core/services.h"

const CWString LineHeightSampleText(u"岚aA屿");

// The leading CR LF lets the first row be found by the same "\r\n" + number + "," key as every
// other row. The CR LF also anchors the number at a row start: "\r\n932," finds the shift_jis row
// and not the 50932 or 51932 rows.
const CWString CodePageTable(
    u"\r\n"
    u"708,ASMO-708,阿拉伯字符 (ASMO 708)\r\n"
    u"720,DOS-720,阿拉伯字符 (DOS)\r\n"
    u"28596,iso-8859-6,阿拉伯字符 (ISO)\r\n"
    u"1256,windows-1256,阿拉伯字符 (Windows)\r\n"
    u"1257,windows-1257,波罗的海字符 (Windows)\r\n"
    u"852,ibm852,中欧字符 (DOS)\r\n"
    u"28592,iso-8859-2,中欧字符 (ISO)\r\n"
    u"1250,windows-1250,中欧字符 (Windows)\r\n"
    u"936,gbk,简体中文 (GB2312)\r\n"
    u"950,big5,繁体中文 (Big5)\r\n"
    u"862,DOS-862,希伯来字符 (DOS)\r\n"
    u"866,cp866,西里尔字符 (DOS)\r\n"
    u"874,windows-874,泰语 (Windows)\r\n"
    u"932,shift_jis,日语 (Shift-JIS)\r\n"
    u"949,ks_c_5601-1987,朝鲜语\r\n"
    u"1251,windows-1251,西里尔字符 (Windows)\r\n"
    u"1252,iso-8859-1,西欧字符\r\n"
    u"1253,windows-1253,希腊字符 (Windows)\r\n"
    u"1254,iso-8859-9,土耳其字符 (Windows)\r\n"
    u"1255,windows-1255,希伯来字符 (Windows)\r\n"
    u"1258,windows-1258,越南字符 (Windows)\r\n"
    u"20866,koi8-r,西里尔字符 (KOI8-R)\r\n"
    u"21866,koi8-ru,西里尔字符 (KOI8-U)\r\n"
    u"28595,iso-8859-5,西里尔字符 (ISO)\r\n"
    u"28597,iso-8859-7,希腊字符 (ISO)\r\n"
    u"28598,iso-8859-8,希伯来字符 (ISO-Visual)\r\n"
    u"38598,iso-8859-8-i,希伯来字符 (ISO-Logical)\r\n"
    u"50932,_autodetect,日语 (自动选择)\r\n"
    u"51932,euc-jp,日语 (EUC)\r\n"
    u"52936,hz-gb-2312,简体中文 (HZ)\r\n"
    u"65001,utf-8,Unicode (UTF-8) \r\n");

// The "&" just before the name keeps one entry from matching inside another. For example, "&uml;
// &#" does not occur within "&auml; &#228;".
const CWString HtmlEntityTable(
    u"&quot; &#34;\r\n"
    u"&amp; &#38;\r\n"
    u"&lt; &#60;\r\n"
    u"&gt; &#62;\r\n"
    u"&nbsp; &#32;\r\n"
    u"&iexcl; &#161;\r\n"
    u"&Aacute; &#193;\r\n"
    u"&aacute; &#225;\r\n"
    u"&cent; &#162;\r\n"
    u"&circ; &#194;\r\n"
    u"&acirc; &#226;\r\n"
    u"&pound; &#163;\r\n"
    u"&Atilde; &#195;\r\n"
    u"&atilde; &#227;\r\n"
    u"&curren; &#164;\r\n"
    u"&auml; &#228;\r\n"
    u"&yen; &#165;\r\n"
    u"&ring; &#197;\r\n"
    u"&aring; &#229;\r\n"
    u"&brvbar; &#166;\r\n"
    u"&AElig; &#198;\r\n"
    u"&aelig; &#230;\r\n"
    u"&sect; &#167;\r\n"
    u"&Ccedil; &#199;\r\n"
    u"&ccedil; &#231;\r\n"
    u"&uml; &#168;\r\n"
    u"&Egrave; &#200;\r\n"
    u"&egrave; &#232;\r\n"
    u"&copy; &#169;\r\n"
    u"&Eacute; &#201;\r\n"
    u"&eacute; &#233;\r\n"
    u"&ordf; &#170;\r\n"
    u"&Ecirc; &#202;\r\n"
    u"&ecirc; &#234;\r\n"
    u"&laquo; &#171;\r\n"
    u"&Euml; &#203;\r\n"
    u"&euml; &#235;\r\n"
    u"&not; &#172;\r\n"
    u"&Igrave; &#204;\r\n"
    u"&igrave; &#236;\r\n"
    u"&shy; &#173;\r\n"
    u"&Iacute; &#205;\r\n"
    u"&iacute; &#237;\r\n"
    u"&reg; &#174;\r\n"
    u"&Icirc; &#206;\r\n"
    u"&icirc; &#238;\r\n"
    u"&macr; &#175;\r\n"
    u"&Iuml; &#207;\r\n"
    u"&iuml; &#239;\r\n"
    u"&deg; &#176;\r\n"
    u"&ETH; &#208;\r\n"
    u"&ieth; &#240;\r\n"
    u"&plusmn; &#177;\r\n"
    u"&Ntilde; &#209;\r\n"
    u"&ntilde; &#241;\r\n"
    u"&sup2; &#178;\r\n"
    u"&Ograve; &#210;\r\n"
    u"&ograve; &#242;\r\n"
    u"&sup3; &#179;\r\n"
    u"&Oacute; &#211;\r\n"
    u"&oacute; &#243;\r\n"
    u"&acute; &#180;\r\n"
    u"&Ocirc; &#212;\r\n"
    u"&ocirc; &#244;\r\n"
    u"&micro; &#181;\r\n"
    u"&Otilde; &#213;\r\n"
    u"&otilde; &#245;\r\n"
    u"&para; &#182;\r\n"
    u"&Ouml; &#214;\r\n"
    u"&ouml; &#246;\r\n"
    u"&middot; &#183;\r\n"
    u"&times; &#215;\r\n"
    u"&divide; &#247;\r\n"
    u"&cedil; &#184;\r\n"
    u"&Oslash; &#216;\r\n"
    u"&oslash; &#248;\r\n"
    u"&sup1; &#185;\r\n"
    u"&Ugrave; &#217;\r\n"
    u"&ugrave; &#249;\r\n"
    u"&ordm; &#186;\r\n"
    u"&Uacute; &#218;\r\n"
    u"&uacute; &#250;\r\n"
    u"&raquo; &#187;\r\n"
    u"&Ucirc; &#219;\r\n"
    u"&ucirc; &#251;\r\n"
    u"&frac14; &#188;\r\n"
    u"&Uuml; &#220;\r\n"
    u"&uuml; &#252;\r\n"
    u"&frac12; &#189;\r\n"
    u"&Yacute; &#221;\r\n"
    u"&yacute; &#253;\r\n"
    u"&frac34; &#190;\r\n"
    u"&THORN; &#222;\r\n"
    u"&thorn; &#254;\r\n"
    u"&iquest; &#191;\r\n"
    u"&szlig; &#223;\r\n"
    u"&yuml; &#255;\r\n"
    u"&Agrave; &#192;\r\n"
    u"&agrave; &#224;\r\n"
    u"&ldquo; &#8220;\r\n"
    u"&rdquo; &#8221;");

CWString ProgramName;
CWString InstructionsText;
// Default-constructed here; nothing in this file compiles it.
rg_Quorvane_MingLingJi::rg_QuorvaneZhengZeBiaoDaShiLei HtmlCommentRegex;
// Each element is default-constructed and never assigned in this file.
CWString EmptyTextDefault[kEmptyTextDefaultCount];
rg_WenBenDaoWenBenHaXiBiao DoubaoEndpointMap;

const CWString DefaultUserAgent(
    u"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    u"Chrome/106.0.0.0 Safari/537.36 Edg/106.0.1370.52");

// Default-constructed and empty at start. TimerRegistryLock below is the lock that the header
// pairs with it.
rg_QuorvaneMingLingJi_ChangYongJiChengLei::rg_BianZhengShuDaoBianZhengShuHaXiBiao TimerRegistry;
rg_HuChiSuoLei TimerRegistryLock;
rg_ZhengShuDaoDuiXiangHaXiBiao ColourPickerTable;

// A std::atomic<bool> with a constant initializer is already false before any dynamic initializer
// runs, the start-up seeding below included.
std::atomic<bool> RandomSeeded{false};

void EnsureRandomSeeded() {
    // exchange returns the old value. Only the first caller sees false and seeds; every later or
    // concurrent caller sees true and returns.
    if (RandomSeeded.exchange(true)) return;
    std::srand(services::Clock().TickCount());
}

namespace {
// The generator is seeded while the globals are built, before the start routine.
[[maybe_unused]] const bool kSeededAtStart = (EnsureRandomSeeded(), true);
}  // namespace
