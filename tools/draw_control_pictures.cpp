// draw-control-pictures: draws the pictures of the run-time controls and writes them, as 16-colour BMP
// files, into a C++ source that the run-time component compiles in as its bitmap resources.
//   draw-control-pictures OUTPUT.cpp
//
// Each control has a design-time picture of 28 by 28 pixels and a toolbox picture of 16 by 15 pixels:
//   xTranslator  202 and 203   a page with "A", an arrow, a page with "Z"
//   xDictionary  204 and 122   a closed book
//   xLanguages   205 and 124   a globe
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The 16 colours of the classic Windows palette, in its order.
enum Colour : uint8_t {
    Black, Maroon, Green, Olive, Navy, Purple, Teal, Silver,
    Grey, Red, Lime, Yellow, Blue, Fuchsia, Aqua, White,
};

constexpr uint8_t kPalette[16][3] = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

class Canvas {
public:
    Canvas(int width, int height, Colour background)
        : width_(width), height_(height), pixels_(size_t(width * height), background)
    {
    }

    int width() const { return width_; }
    int height() const { return height_; }

    void set(int x, int y, Colour c)
    {
        if (x >= 0 && y >= 0 && x < width_ && y < height_)
            pixels_[size_t(y * width_ + x)] = c;
    }
    Colour at(int x, int y) const { return pixels_[size_t(y * width_ + x)]; }

    void fill(int x, int y, int w, int h, Colour c)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                set(i, j, c);
    }
    void frame(int x, int y, int w, int h, Colour c)
    {
        line(x, y, x + w - 1, y, c);
        line(x, y + h - 1, x + w - 1, y + h - 1, c);
        line(x, y, x, y + h - 1, c);
        line(x + w - 1, y, x + w - 1, y + h - 1, c);
    }
    void line(int x0, int y0, int x1, int y1, Colour c)
    {
        const int dx = x1 > x0 ? x1 - x0 : x0 - x1, sx = x0 < x1 ? 1 : -1;
        const int dy = y1 > y0 ? y0 - y1 : y1 - y0, sy = y0 < y1 ? 1 : -1;
        for (int err = dx + dy;;) {
            set(x0, y0, c);
            if (x0 == x1 && y0 == y1)
                return;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    // A disc of the given centre and radius (in half pixels, so that even sizes centre well).
    void disc(int cx2, int cy2, int r2, Colour c)
    {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const int dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
                if (dx * dx + dy * dy <= r2 * r2)
                    set(x, y, c);
            }
    }
    // A letter of the 5 by 5 font, each font pixel drawn as scale by scale pixels.
    void letter(char ch, int x, int y, int scale, Colour c)
    {
        const char* rows = glyph(ch);
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 5; ++i)
                if (rows[j * 5 + i] == '#')
                    fill(x + i * scale, y + j * scale, scale, scale, c);
    }

private:
    static const char* glyph(char ch)
    {
        switch (ch) {
        case 'A':
            return ".###."
                   "#...#"
                   "#####"
                   "#...#"
                   "#...#";
        case 'Z':
            return "#####"
                   "...#."
                   "..#.."
                   ".#..."
                   "#####";
        default:
            return "#########################";
        }
    }

    int width_, height_;
    std::vector<Colour> pixels_;
};

void put16(std::string& out, uint16_t v)
{
    out += char(v & 0xFF);
    out += char(v >> 8);
}

void put32(std::string& out, uint32_t v)
{
    put16(out, uint16_t(v & 0xFFFF));
    put16(out, uint16_t(v >> 16));
}

// A BMP file of 4 bits per pixel with the 16-colour palette, rows bottom-up and padded to 4 bytes.
std::string bmpOf(const Canvas& canvas)
{
    const int rowBytes = ((canvas.width() + 1) / 2 + 3) / 4 * 4;
    const uint32_t imageSize = uint32_t(rowBytes * canvas.height());
    const uint32_t offset = 14 + 40 + 16 * 4;
    std::string out;
    out += "BM";
    put32(out, offset + imageSize);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, uint32_t(canvas.width()));
    put32(out, uint32_t(canvas.height()));
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);  // no compression
    put32(out, imageSize);
    put32(out, 3780);  // 96 dpi
    put32(out, 3780);
    put32(out, 16);
    put32(out, 0);
    for (const auto& rgb : kPalette) {
        out += char(rgb[2]);
        out += char(rgb[1]);
        out += char(rgb[0]);
        out += char(0);
    }
    for (int y = canvas.height() - 1; y >= 0; --y) {
        std::string row(size_t(rowBytes), '\0');
        for (int x = 0; x < canvas.width(); ++x) {
            const uint8_t c = canvas.at(x, y);
            row[size_t(x / 2)] = char(uint8_t(row[size_t(x / 2)]) | (x % 2 ? c : uint8_t(c << 4)));
        }
        out += row;
    }
    return out;
}

// ---- the pictures ---------------------------------------------------------------------------------------

// A page with "A", an arrow, and a page with "Z": a text and its translation.
Canvas translator(int w, int h)
{
    Canvas c(w, h, Silver);
    const bool big = w >= 28;
    const int page = big ? 13 : 8, scale = big ? 2 : 1;
    c.fill(0, 0, page, page, White);
    c.frame(0, 0, page, page, Black);
    c.letter('A', (page - 5 * scale) / 2, (page - 5 * scale) / 2, scale, Navy);
    const int px = w - page, py = h - page;
    c.fill(px, py, page, page, Yellow);
    c.frame(px, py, page, page, Black);
    c.letter('Z', px + (page - 5 * scale) / 2, py + (page - 5 * scale) / 2, scale, Maroon);
    // The arrow from the first page down to the second.
    const int ax = big ? 6 : 3, ay = page + (big ? 2 : 1), ex = px - (big ? 2 : 1), ey = h - (big ? 6 : 3);
    c.line(ax, ay, ax, ey, Red);
    c.line(ax, ey, ex, ey, Red);
    c.line(ex - (big ? 3 : 2), ey - (big ? 3 : 2), ex, ey, Red);
    c.line(ex - (big ? 3 : 2), ey + (big ? 3 : 2), ex, ey, Red);
    return c;
}

// A closed book: a blue cover with a band, the pages showing at the edge.
Canvas dictionary(int w, int h)
{
    Canvas c(w, h, Silver);
    const bool big = w >= 28;
    const int x = big ? 4 : 2, y = big ? 2 : 1, bw = w - 2 * x, bh = h - 2 * y;
    c.fill(x + 2, y + 2, bw, bh, White);  // the pages behind the cover
    c.frame(x + 2, y + 2, bw, bh, Grey);
    c.fill(x, y, bw, bh, Navy);
    c.frame(x, y, bw, bh, Black);
    c.fill(x + 1, y + 1, big ? 3 : 1, bh - 2, Blue);  // the spine
    const int band = y + bh / 3;
    c.fill(x + (big ? 6 : 4), band, bw - (big ? 9 : 6), big ? 4 : 2, Yellow);
    if (big)
        c.letter('A', x + 9, band + 7, 1, White);
    return c;
}

// A globe: an aqua disc with green land, its equator and a meridian.
Canvas languages(int w, int h)
{
    Canvas c(w, h, Silver);
    const int d = (w < h ? w : h) - 1;
    const int cx2 = w, cy2 = h;
    c.disc(cx2, cy2, d, Black);
    c.disc(cx2, cy2, d - 2, Aqua);
    const int cx = w / 2, cy = h / 2, r = d / 2;
    c.fill(cx - r / 2 - 1, cy - r / 2, r / 2 + 1, r / 2 + 1, Green);
    c.fill(cx + 1, cy + 1, r / 2, r / 3 + 1, Green);
    c.fill(cx - r / 3, cy + r / 3, r / 3, r / 4 + 1, Green);
    c.line(cx - r + 1, cy, cx + r - 1, cy, Navy);
    c.line(cx, cy - r + 1, cx, cy + r - 1, Navy);
    return c;
}

struct Picture {
    int resource;
    Canvas canvas;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw-control-pictures OUTPUT.cpp\n");
        return 2;
    }
    const Picture pictures[] = {
        {202, translator(28, 28)}, {203, translator(16, 15)}, {204, dictionary(28, 28)},
        {122, dictionary(16, 15)}, {205, languages(28, 28)},  {124, languages(16, 15)},
    };
    std::string source =
        "// Written by tools/draw-control-pictures: the bitmap resources of the run-time controls.\n"
        "#include \"VocaryX/ControlPictures.h\"\n\n"
        "namespace VocaryX {\n\nnamespace {\n\n";
    for (const Picture& p : pictures) {
        const std::string bmp = bmpOf(p.canvas);
        source += "const unsigned char k" + std::to_string(p.resource) + "[] = {";
        for (size_t i = 0; i < bmp.size(); ++i) {
            source += (i % 24 == 0) ? "\n    " : " ";
            source += std::to_string(unsigned(uint8_t(bmp[i]))) + ",";
        }
        source += "\n};\n\n";
    }
    source += "} // namespace\n\nstd::span<const unsigned char> controlPicture(int resource)\n{\n    switch (resource) {\n";
    for (const Picture& p : pictures)
        source += "    case " + std::to_string(p.resource) + ":\n        return k" + std::to_string(p.resource) + ";\n";
    source += "    default:\n        return {};\n    }\n}\n\n} // namespace VocaryX\n";

    std::ofstream out(argv[1], std::ios::binary);
    out << source;
    if (!out) {
        std::fprintf(stderr, "draw-control-pictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
