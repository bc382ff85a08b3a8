/*
 * Turns a comma-separated font description into a KorFontSpec, and a KorFontSpec into a QFont.
 * FontSpecFromDescription starts from DefaultGuiFontSpec, fixes the character-set and quality
 * fields, then reads up to seven fields by position. Fields past the seventh are ignored.
 * PointsToPixels converts both the default size and a described size, so both depend on the same
 * DPI.
 */
#include "framework/gui/font.h"

#include <QStringList>
#include <cmath>
#include <cstdlib>

#include "framework/core/numbers.h"
#include "framework/core/saturate.h"
#include "framework/core/split.h"

namespace {

constexpr int kMaxFields = 7;
constexpr int kMaxFaceLength = 31;

bool IsExactlyOne(const CWString& field) { return field == CWString(u"1"); }

}  // namespace

// A size beyond any screen is held at the largest 32-bit number of pixels.
int32_t PointsToPixels(int64_t points, double dpi) {
    // At 96 DPI, 9 pt gives 9 × 96 / 72 + 0.5 = 12.5, which truncates to 12 pixels. The fabs means
    // -11 pt gives the same 15 pixels as 11 pt.
    return TruncateToInt32(std::trunc(std::fabs(double(points)) * dpi / 72.0 + 0.5));
}

KorFontSpec DefaultGuiFontSpec(double dpi) {
    KorFontSpec spec;
    spec.face = CWString(kDefaultGuiFace);
    spec.height = -PointsToPixels(kDefaultGuiPointSize, dpi);
    return spec;
}

KorFontSpec FontSpecFromDescription(const CWString& description, double dpi) {
    KorFontSpec spec = DefaultGuiFontSpec(dpi);
    spec.charSet = 1;
    spec.outPrecision = 0;
    spec.clipPrecision = 0;
    spec.quality = 2;
    spec.pitchAndFamily = 0;

    const rg_WenBenShuZuLei fields = SplitText(description, u",", true);
    const int count = fields.GetCount() < kMaxFields ? fields.GetCount() : kMaxFields;
    for (int i = 0; i < count; ++i) {
        const CWString& field = fields[i];
        switch (i) {
            case 0:
                if (!field.IsEmpty()) spec.face = field.Left(kMaxFaceLength);
                break;
            case 1: {
                const int32_t pixels = PointsToPixels(LeadingInteger64(field.view()), dpi);
                // Only a size of at least one pixel replaces the default height, so a size giving
                // 0 pixels keeps the 9 pt height.
                if (pixels > 0) spec.height = -pixels;
                break;
            }
            case 2:
                // Only the exact text "1" turns the flag on, so "2" or "true" gives weight 400.
                spec.weight = IsExactlyOne(field) ? 700 : 400;
                break;
            case 3:
                spec.italic = IsExactlyOne(field);
                break;
            case 4:
                spec.underline = IsExactlyOne(field);
                break;
            case 5:
                spec.strikeOut = IsExactlyOne(field);
                break;
            case 6:
                if (!field.IsEmpty()) {
                    // The angle is folded into 0 to 3599 tenths of a degree. For example, -450 %
                    // 3600 is -450, which becomes 3150, and 4000 becomes 400.
                    int32_t angle = static_cast<int32_t>(LeadingInteger64(field.view()) % 3600);
                    if (angle < 0) angle += 3600;
                    spec.escapement = angle;
                    spec.orientation = angle;
                }
                break;
        }
    }
    return spec;
}

QFont ToQFont(const KorFontSpec& spec) {
    QFont font;
    QStringList families;
    if (!spec.face.IsEmpty()) families << QString::fromStdU16String(spec.face.str());
    // The fallback face always follows the named face in the family list, so Qt tries it when the
    // named face is missing.
    families << QString::fromLatin1(kCjkFallbackFace);
    font.setFamilies(families);
    // A height of 0 leaves QFont's own size in place. Otherwise the sign is dropped, so -12 gives
    // 12 pixels.
    if (spec.height != 0) font.setPixelSize(std::abs(spec.height));
    // The weight is held within 1 to 1000, and a weight below 1 counts as normal (400).
    font.setWeight(static_cast<QFont::Weight>(spec.weight < 1 ? 400 : (spec.weight > 1000 ? 1000 : spec.weight)));
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeOut);
    font.setStyleStrategy(QFont::PreferQuality);
    return font;
}
