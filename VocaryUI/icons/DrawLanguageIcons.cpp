// draw-language-icons: draws the language icons of the control library at build time.
//   draw-language-icons FOLDER CODE...
// Writes FOLDER/CODE.bmp for each two-letter code: a 16 by 16 pixel, 16-colour bitmap with a coloured band
// at the top and at the bottom, both chosen from the code, and the two letters in black in between.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 16;

// The 16 colours of the classic palette, as blue, green, red.
constexpr std::array<std::array<uint8_t, 3>, 16> kPalette = {{
    {0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128}, {128, 0, 0},   {128, 0, 128},
    {128, 128, 0},   {192, 192, 192}, {128, 128, 128}, {0, 0, 255}, {0, 255, 0}, {0, 255, 255},
    {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255},
}};
constexpr uint8_t kBlack = 0, kGrey = 8, kWhite = 15;
// Colours strong enough for the bands.
constexpr std::array<uint8_t, 10> kBandColours = {1, 2, 3, 4, 5, 6, 9, 10, 12, 13};

// Letters of three by five pixels, one row a line, the high bit on the left.
constexpr std::array<std::array<uint8_t, 5>, 26> kFont = {{
    {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4},
    {3, 4, 5, 5, 3}, {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2}, {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7},
    {5, 7, 7, 5, 5}, {6, 5, 5, 5, 5}, {2, 5, 5, 5, 2}, {6, 5, 6, 4, 4}, {2, 5, 5, 6, 3}, {6, 5, 6, 5, 5},
    {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2}, {5, 5, 5, 5, 7}, {5, 5, 5, 5, 2}, {5, 5, 7, 7, 5}, {5, 5, 2, 5, 5},
    {5, 5, 2, 2, 2}, {7, 1, 2, 4, 7},
}};

using Picture = std::array<std::array<uint8_t, kSize>, kSize>;  // [y][x], y = 0 at the top

void drawLetter(Picture& picture, char letter, int left, int top)
{
    if (letter < 'A' || letter > 'Z')
        return;
    const auto& rows = kFont[size_t(letter - 'A')];
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 3; ++column)
            if (rows[size_t(row)] & (4 >> column))
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        picture[size_t(top + 2 * row + dy)][size_t(left + 2 * column + dx)] = kBlack;
}

Picture draw(const std::string& code)
{
    Picture picture;
    for (auto& row : picture)
        row.fill(kWhite);
    const unsigned a = unsigned(code[0]), b = unsigned(code[1]);
    const uint8_t top = kBandColours[(a * 7 + b) % kBandColours.size()];
    uint8_t bottom = kBandColours[(a + b * 3) % kBandColours.size()];
    if (bottom == top)
        bottom = kBandColours[(size_t(bottom) + 1) % kBandColours.size()];
    for (int x = 0; x < kSize; ++x) {
        picture[0][size_t(x)] = picture[1][size_t(x)] = top;
        picture[14][size_t(x)] = picture[15][size_t(x)] = bottom;
    }
    for (int y = 2; y < 14; ++y)
        picture[size_t(y)][0] = picture[size_t(y)][kSize - 1] = kGrey;
    drawLetter(picture, code[0], 1, 3);
    drawLetter(picture, code[1], 9, 3);
    return picture;
}

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A bottom-up bitmap of four bits per pixel with its 16-colour palette.
std::vector<uint8_t> bitmapFile(const Picture& picture)
{
    constexpr uint32_t kRowBytes = kSize / 2;
    constexpr uint32_t kHeaders = 14 + 40 + 16 * 4;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, kHeaders + kRowBytes * kSize);
    put32(out, 0);
    put32(out, kHeaders);
    put32(out, 40);
    put32(out, kSize);
    put32(out, kSize);
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);  // no compression
    put32(out, kRowBytes * kSize);
    put32(out, 2835);  // 72 dpi
    put32(out, 2835);
    put32(out, 16);
    put32(out, 16);
    for (const auto& colour : kPalette) {
        out.insert(out.end(), colour.begin(), colour.end());
        out.push_back(0);
    }
    for (int y = kSize - 1; y >= 0; --y)
        for (int x = 0; x < kSize; x += 2)
            out.push_back(uint8_t(picture[size_t(y)][size_t(x)] << 4 | picture[size_t(y)][size_t(x + 1)]));
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: draw-language-icons FOLDER CODE...\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string code = argv[i];
        if (code.size() != 2) {
            std::fprintf(stderr, "draw-language-icons: %s is no two-letter code\n", code.c_str());
            return 1;
        }
        const std::vector<uint8_t> bytes = bitmapFile(draw(code));
        std::ofstream file(folder + "/" + code + ".bmp", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!file) {
            std::fprintf(stderr, "draw-language-icons: cannot write %s/%s.bmp\n", folder.c_str(), code.c_str());
            return 1;
        }
    }
    return 0;
}
