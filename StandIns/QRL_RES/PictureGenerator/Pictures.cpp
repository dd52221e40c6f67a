// What each picture shows. Sizes follow the controls: 32 x 32 beside the
// settings, 20 x 20 on the small push buttons, 15 x 15 for the preset mark,
// 128 x 128 for the device. Backgrounds stay transparent, so that a disabled
// button draws the shape greyed rather than a filled box.
#include "Pictures.h"

#include <cmath>
#include <string>

#include "PreviewDialogIds.h"
#include "ScanDialogIds.h"
#include "SettingsDialogIds.h"

namespace picturegen {

namespace {

constexpr double kPi = 3.14159265358979323846;

const Colour kPaper{255, 255, 255};
const Colour kOutline{70, 80, 95};
const Colour kTextLine{165, 172, 182};
const Colour kAccent{26, 111, 197};
const Colour kDarkAccent{20, 64, 128};
const Colour kGreen{40, 150, 70};
const Colour kRed{215, 50, 45};
const Colour kYellow{245, 190, 30};

std::string Png(int id) { return std::to_string(id) + ".png"; }

// A sheet with a folded corner and a few lines of text.
void Sheet(Canvas& c, double left, double top, double right, double bottom) {
    const double fold = (right - left) * 0.3;
    const double line = std::max(1.0, (right - left) / 14);
    c.Polygon({{left, top}, {right - fold, top}, {right, top + fold}, {right, bottom}, {left, bottom}}, kOutline);
    c.Polygon({{left + line, top + line},
               {right - fold - line * 0.4, top + line},
               {right - line, top + fold + line * 0.4},
               {right - line, bottom - line},
               {left + line, bottom - line}},
              kPaper);
    c.Polygon({{right - fold, top}, {right - fold, top + fold}, {right, top + fold}}, kOutline);
    for (double y = top + fold + line * 2; y < bottom - line * 3; y += line * 2.5)
        c.Rectangle(left + line * 3, y, right - line * 3, y + line, kTextLine);
}

// A sheet with its height measured beside it: the paper size.
void PaperFixed(Canvas& c) {
    Sheet(c, 11, 2, 29, 30);
    c.Rectangle(4.2, 5, 5.8, 27, kAccent);
    c.Polygon({{5, 1.5}, {8.5, 7}, {1.5, 7}}, kAccent);
    c.Polygon({{5, 30.5}, {8.5, 25}, {1.5, 25}}, kAccent);
}

// The sheet with the corners a feeder's sensors find: the size is detected.
void PaperAuto(Canvas& c) {
    Sheet(c, 8, 4, 24, 28);
    for (double x : {2.0, 30.0})
        for (double y : {1.0, 31.0}) {
            const double sx = x < 16 ? 1 : -1, sy = y < 16 ? 1 : -1;
            c.Line({x, y}, {x + sx * 6, y}, 2, kAccent);
            c.Line({x, y}, {x, y + sy * 6}, 2, kAccent);
        }
}

void SidesOne(Canvas& c) { Sheet(c, 7, 2, 25, 30); }

// Two pages bound on their long edge: side by side, as a book opens.
void SidesTwoLong(Canvas& c) {
    Sheet(c, 1, 5, 15, 27);
    Sheet(c, 17, 5, 31, 27);
    c.Rectangle(15.5, 5, 16.5, 27, kAccent);
}

// Two pages bound on their short edge: one above the other, as a pad flips.
void SidesTwoShort(Canvas& c) {
    Sheet(c, 8, 1, 24, 15);
    Sheet(c, 8, 17, 24, 31);
    c.Rectangle(8, 15.5, 24, 16.5, kAccent);
}

// A grid of dots: the finer the resolution, the more and smaller the dots.
void DotGrid(Canvas& c, int perSide) {
    const double cell = 28.0 / perSide;
    for (int row = 0; row < perSide; ++row)
        for (int column = 0; column < perSide; ++column)
            c.Circle(2 + cell * (column + 0.5), 2 + cell * (row + 0.5), cell * 0.32, kDarkAccent);
}
void Res100(Canvas& c) { DotGrid(c, 3); }
void Res150(Canvas& c) { DotGrid(c, 4); }
void Res200(Canvas& c) { DotGrid(c, 5); }
void Res300(Canvas& c) { DotGrid(c, 6); }
void Res400(Canvas& c) { DotGrid(c, 7); }
void Res500(Canvas& c) { DotGrid(c, 8); }
void Res600(Canvas& c) { DotGrid(c, 9); }
void Res1200(Canvas& c) { DotGrid(c, 12); }
// The finest grid with a mark: a special (interpolated) 1200 dpi.
void Res1200Special(Canvas& c) {
    DotGrid(c, 12);
    c.Circle(24, 24, 7, kPaper);
    c.Circle(24, 24, 5.5, kYellow);
}
// The finest grid with a plus: an enhanced 1200 dpi.
void Res1200Enhanced(Canvas& c) {
    DotGrid(c, 12);
    c.Circle(24, 24, 7, kPaper);
    c.Rectangle(18.5, 22.5, 29.5, 25.5, kGreen);
    c.Rectangle(22.5, 18.5, 25.5, 29.5, kGreen);
}

void Swatches(Canvas& c, const Colour (&colours)[4]) {
    const double cells[4][2] = {{2, 2}, {17, 2}, {2, 17}, {17, 17}};
    for (int i = 0; i < 4; ++i) {
        c.Rectangle(cells[i][0], cells[i][1], cells[i][0] + 13, cells[i][1] + 13, kOutline);
        c.Rectangle(cells[i][0] + 1, cells[i][1] + 1, cells[i][0] + 12, cells[i][1] + 12, colours[i]);
    }
}
void ColorFull(Canvas& c) { Swatches(c, {kRed, kGreen, kAccent, kYellow}); }
void ColorGray(Canvas& c) { Swatches(c, {{40, 40, 40}, {110, 110, 110}, {170, 170, 170}, {230, 230, 230}}); }
void ColorBlackAndWhite(Canvas& c) { Swatches(c, {{0, 0, 0}, kPaper, kPaper, {0, 0, 0}}); }
// Colour on one side, grey on the other: the device decides.
void ColorAuto(Canvas& c) {
    c.Rectangle(2, 2, 30, 30, kOutline);
    c.Polygon({{3, 3}, {29, 3}, {3, 29}}, kRed);
    c.Polygon({{29, 3}, {29, 29}, {3, 29}}, {150, 150, 150});
    c.Polygon({{9, 3}, {20, 3}, {3, 20}, {3, 9}}, kYellow);
    c.Polygon({{29, 12}, {29, 23}, {23, 29}, {12, 29}}, {90, 90, 90});
}

// A bold level arrow at height y from its tail to its tip, either way.
void Arrow(Canvas& c, double tail, double tip, double y, double thickness, Colour colour) {
    const double head = thickness * 1.6;
    const double headBase = tip > tail ? tip - head : tip + head;
    c.Polygon({{tail, y - thickness / 2},
               {headBase, y - thickness / 2},
               {headBase, y - head},
               {tip, y},
               {headBase, y + head},
               {headBase, y + thickness / 2},
               {tail, y + thickness / 2}},
              colour);
}

// Each page straight to the application.
void TransferDirect(Canvas& c) {
    Sheet(c, 1, 4, 15, 26);
    Arrow(c, 13, 31, 19, 5, kAccent);
}
// The pages shown first, then handed over: two small pages above an arrow.
void TransferReview(Canvas& c) {
    Sheet(c, 2, 1, 14, 17);
    Sheet(c, 18, 1, 30, 17);
    Arrow(c, 4, 28, 25, 5, kAccent);
}

void Gear(Canvas& c) {
    const int teeth = 8;
    std::vector<Point> outline;
    for (int i = 0; i < teeth * 4; ++i) {
        const double angle = 2 * kPi * i / (teeth * 4);
        const double radius = (i % 4 == 0 || i % 4 == 1) ? 14.5 : 10.5;
        outline.push_back({16 + radius * std::cos(angle), 16 + radius * std::sin(angle)});
    }
    c.Polygon(outline, kOutline);
    c.Circle(16, 16, 5, kPaper);
}

// Slider controls: the fine-tuning of the advanced settings.
void Sliders(Canvas& c) {
    const double knobs[3] = {10, 22, 15};
    for (int i = 0; i < 3; ++i) {
        const double y = 7 + i * 9;
        c.Rectangle(3, y - 1, 29, y + 1, kOutline);
        c.Rectangle(knobs[i] - 3, y - 4, knobs[i] + 3, y + 4, kAccent);
    }
}

// "i" for information, white on a blue disc.
void About(Canvas& c) {
    const double s = c.width() / 20.0;
    c.Circle(10 * s, 10 * s, 9.5 * s, kAccent);
    c.Circle(10 * s, 5.3 * s, 1.6 * s, kPaper);
    c.Rectangle(8.6 * s, 8.2 * s, 11.4 * s, 15.8 * s, kPaper);
}

// The maker's mark: a white K on a dark blue tile.
void MakerMark(Canvas& c) {
    c.Rectangle(1, 1, 19, 19, kDarkAccent);
    c.Rectangle(5, 4, 8, 16, kPaper);
    c.Polygon({{8, 10.5}, {13, 4}, {16.5, 4}, {10.5, 11.5}}, kPaper);
    c.Polygon({{9.5, 9.5}, {16.5, 16}, {13, 16}, {8, 11.5}}, kPaper);
}

// A waste bin with its lid and handle.
void WasteBin(Canvas& c) {
    c.Rectangle(8, 1.5, 12, 3.5, kOutline);
    c.Rectangle(3, 3, 17, 5.5, kOutline);
    c.Polygon({{4.5, 6.5}, {15.5, 6.5}, {14.3, 19}, {5.7, 19}}, kOutline);
    c.Polygon({{6, 7.5}, {14, 7.5}, {13.1, 17.8}, {6.9, 17.8}}, {200, 205, 212});
    for (double x : {8.2, 10.0, 11.8}) c.Rectangle(x - 0.6, 9, x + 0.6, 16.5, kOutline);
}

void MoveEarlier(Canvas& c) { Arrow(c, 19, 1, 10, 6, kAccent); }
void MoveLater(Canvas& c) { Arrow(c, 1, 19, 10, 6, kAccent); }

// The current preset's tick.
void PresetMark(Canvas& c) {
    c.Line({2, 8}, {6, 12}, 2.4, kGreen);
    c.Line({6, 12}, {13, 3}, 2.4, kGreen);
}

// A multifunction device: scanner lid on a printer body, a control panel,
// the output tray with a printed sheet.
void MultifunctionDevice(Canvas& c) {
    const Colour body{205, 210, 218}, lid{228, 232, 238}, shadow{150, 156, 166}, screen{70, 150, 220};
    c.Rectangle(14, 28, 114, 40, kOutline);  // lid
    c.Rectangle(16, 30, 112, 38, lid);
    c.Rectangle(10, 40, 118, 104, kOutline);  // body
    c.Rectangle(12, 42, 116, 102, body);
    c.Rectangle(70, 46, 110, 62, kOutline);  // control panel
    c.Rectangle(72, 48, 92, 60, screen);
    for (double x : {97.0, 104.0}) c.Circle(x, 54, 2.5, kAccent);
    c.Rectangle(22, 70, 106, 76, shadow);                            // output slot
    c.Polygon({{30, 73}, {98, 73}, {102, 90}, {26, 90}}, kOutline);  // printed sheet
    c.Polygon({{31.5, 74}, {96.5, 74}, {100, 88.5}, {28, 88.5}}, kPaper);
    for (double y : {78.0, 82.0}) c.Rectangle(38, y, 88, y + 1.5, kTextLine);
    c.Rectangle(10, 104, 118, 112, kOutline);  // paper drawer
    c.Rectangle(12, 105, 116, 110, shadow);
    c.Rectangle(54, 106.5, 74, 108.5, kOutline);
    c.Rectangle(16, 112, 24, 116, kOutline);  // feet
    c.Rectangle(104, 112, 112, 116, kOutline);
}

// The product: a flatbed scanner, its lid raised over the glass, a sheet
// going in and the scan light across it. Drawn for any square size.
void Scanner(Canvas& c) {
    const double s = c.width() / 32.0;
    const Colour body{205, 210, 218}, glass{120, 190, 240};
    c.Polygon({{4 * s, 12 * s}, {28 * s, 12 * s}, {25 * s, 3 * s}, {7 * s, 3 * s}}, kOutline);  // lid, raised
    c.Polygon({{6 * s, 11 * s}, {26 * s, 11 * s}, {23.8 * s, 4.5 * s}, {8.2 * s, 4.5 * s}}, body);
    c.Rectangle(2 * s, 13 * s, 30 * s, 27 * s, kOutline);  // body
    c.Rectangle(3.5 * s, 14.5 * s, 28.5 * s, 25.5 * s, body);
    c.Rectangle(5 * s, 15.5 * s, 27 * s, 20 * s, glass);                                      // glass
    c.Polygon({{9 * s, 8 * s}, {21 * s, 8 * s}, {21 * s, 19 * s}, {9 * s, 19 * s}}, kPaper);  // the sheet
    c.Rectangle(11 * s, 11 * s, 19 * s, 12.2 * s, kTextLine);
    c.Rectangle(11 * s, 14 * s, 17 * s, 15.2 * s, kTextLine);
    c.Rectangle(4 * s, 17.2 * s, 28 * s, 18.8 * s, kAccent);   // scan light
    c.Circle(25 * s, 23 * s, 1.4 * s, kGreen);                 // power light
    c.Rectangle(6 * s, 22.3 * s, 18 * s, 23.7 * s, kOutline);  // front slot
}

}  // namespace

const std::vector<Icon>& AllIcons() {
    static const std::vector<Icon> icons = {
        {"341.ico", {16, 32, 48}, Scanner, "a flatbed scanner: the product (dialog icon, control 514)"},
    };
    return icons;
}

const std::vector<Picture>& AllPictures() {
    static const std::vector<Picture> pictures = {
        {Png(IDB_PAPER_FIXED), 32, 32, PaperFixed, "a sheet with its height measured: the paper size"},
        {Png(IDB_PAPER_AUTO), 32, 32, PaperAuto, "a sheet with the corners found: paper size detected"},
        {Png(IDB_SIDES_ONE), 32, 32, SidesOne, "one sheet: one-sided"},
        {Png(IDB_SIDES_TWO_LONG), 32, 32, SidesTwoLong, "two sheets side by side: two-sided, long edge"},
        {Png(IDB_SIDES_TWO_SHORT), 32, 32, SidesTwoShort, "two sheets one above the other: two-sided, short edge"},
        {Png(IDB_RES_100), 32, 32, Res100, "3 x 3 dots: 100 dpi"},
        {Png(IDB_RES_150), 32, 32, Res150, "4 x 4 dots: 150 dpi"},
        {Png(IDB_RES_200), 32, 32, Res200, "5 x 5 dots: 200 dpi"},
        {Png(IDB_RES_300), 32, 32, Res300, "6 x 6 dots: 300 dpi"},
        {Png(IDB_RES_400), 32, 32, Res400, "7 x 7 dots: 400 dpi"},
        {Png(IDB_RES_500), 32, 32, Res500, "8 x 8 dots: 500 dpi"},
        {Png(IDB_RES_600), 32, 32, Res600, "9 x 9 dots: 600 dpi"},
        {Png(IDB_RES_1200), 32, 32, Res1200, "12 x 12 dots: 1200 dpi"},
        {Png(IDB_RES_1200_SPECIAL), 32, 32, Res1200Special, "12 x 12 dots with a mark: special 1200 dpi"},
        {Png(IDB_RES_1200_ENHANCED), 32, 32, Res1200Enhanced, "12 x 12 dots with a plus: enhanced 1200 dpi"},
        {Png(IDB_COLOR_FULL), 32, 32, ColorFull, "red, green, blue and yellow swatches: colour"},
        {Png(IDB_COLOR_GRAY), 32, 32, ColorGray, "four grey swatches: greyscale"},
        {Png(IDB_COLOR_BW), 32, 32, ColorBlackAndWhite, "black and white swatches: black and white"},
        {Png(IDB_COLOR_AUTO), 32, 32, ColorAuto, "half colour, half grey: colour mode detected"},
        {Png(IDB_TRANSFER_DIRECT), 32, 32, TransferDirect, "a sheet with an arrow: each page handed over"},
        {Png(IDB_TRANSFER_REVIEW), 32, 32, TransferReview, "two pages above an arrow: pages shown first"},
        {Png(IDB_EXTRA1), 32, 32, Gear, "a gear: advanced settings"},
        {Png(IDB_EXTRA2), 32, 32, Sliders, "sliders: the advanced values"},
        {Png(IDB_PRESET_MARK), 15, 15, PresetMark, "a tick: the current preset"},
        {Png(IDB_ABOUT_BUTTON), 20, 20, About, "\"i\": About"},
        {Png(IDB_LOGO_BUTTON), 20, 20, MakerMark, "a K on a tile: the maker"},
        {Png(IDP_DELETE_PAGES), 20, 20, WasteBin, "a waste bin: delete pages"},
        {Png(IDP_MOVE_EARLIER), 20, 20, MoveEarlier, "an arrow to the left: move earlier"},
        {Png(IDP_MOVE_LATER), 20, 20, MoveLater, "an arrow to the right: move later"},
        {"PrinterMimic.png", 128, 128, MultifunctionDevice, "a multifunction device: the device panel"},
    };
    return pictures;
}

}  // namespace picturegen
