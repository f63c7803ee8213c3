#pragma once

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace vy::test {

// A TrueType font of that family that draws each of the characters as a
// square (and has a space), for tests that add a font while the program runs
// (QFontDatabase::addApplicationFontFromData): no font file the tests may
// count on has characters no installed font has.
inline QByteArray SquareFont(const QString& family, std::vector<char32_t> chars)
{
    std::sort(chars.begin(), chars.end());
    chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
    const auto u16 = [](QByteArray& b, uint32_t v) {
        b.append(char(v >> 8));
        b.append(char(v));
    };
    const auto u32 = [&u16](QByteArray& b, uint32_t v) {
        u16(b, v >> 16);
        u16(b, v & 0xFFFF);
    };
    // Glyph 0 draws nothing (.notdef), 1 is the space, 2 on the squares.
    const uint32_t glyphs = uint32_t(chars.size()) + 2;
    QByteArray square;
    for (const int v : { 1, 100, 0, 900, 800, 3, 0 }) // one contour of four points, no instructions
        u16(square, uint16_t(v));
    for (int i = 0; i < 4; ++i)
        square.append(char(1)); // on the curve, coordinates as 16-bit deltas
    for (const int dx : { 100, 800, 0, -800 })
        u16(square, uint16_t(dx));
    for (const int dy : { 0, 0, 800, 0 })
        u16(square, uint16_t(dy));
    square.append(2, '\0');

    QByteArray glyf, loca, hmtx;
    for (uint32_t g = 0; g < glyphs; ++g) {
        u32(loca, uint32_t(glyf.size()));
        if (g >= 2)
            glyf += square;
        u16(hmtx, 1000);
        u16(hmtx, g >= 2 ? 100 : 0);
    }
    u32(loca, uint32_t(glyf.size()));

    QByteArray cmap; // one Unicode table of format 12, a group for each character
    u16(cmap, 0);
    u16(cmap, 1);
    u16(cmap, 3);
    u16(cmap, 10);
    u32(cmap, 12);
    std::vector<std::pair<char32_t, uint32_t>> mapped { { U' ', 1 } };
    for (size_t i = 0; i < chars.size(); ++i)
        mapped.emplace_back(chars[i], uint32_t(i + 2));
    std::sort(mapped.begin(), mapped.end());
    u16(cmap, 12);
    u16(cmap, 0);
    u32(cmap, uint32_t(16 + 12 * mapped.size()));
    u32(cmap, 0);
    u32(cmap, uint32_t(mapped.size()));
    for (const auto& [c, glyph] : mapped) {
        u32(cmap, c);
        u32(cmap, c);
        u32(cmap, glyph);
    }

    QByteArray head;
    u32(head, 0x00010000);
    u32(head, 0x00010000);
    u32(head, 0); // checksum adjustment
    u32(head, 0x5F0F3CF5);
    u16(head, 0x000B);
    u16(head, 1000); // units per em
    head.append(16, '\0'); // created, modified
    for (const int v : { 0, 0, 1000, 1000, 0, 8, 2, 1, 0 })
        u16(head, uint16_t(v));

    QByteArray hhea;
    u32(hhea, 0x00010000);
    for (const int v : { 800, -200, 0, 1000, 0, 0, 1000, 1, 0, 0, 0, 0, 0, 0, 0 })
        u16(hhea, uint16_t(v));
    u16(hhea, glyphs);

    QByteArray maxp;
    u32(maxp, 0x00010000);
    u16(maxp, glyphs);
    for (const int v : { 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0 })
        u16(maxp, uint16_t(v));

    QByteArray os2;
    for (const int v : { 4, 1000, 400, 5, 0, 650, 600, 0, 75, 650, 600, 0, 350, 50, 300, 0 })
        u16(os2, uint16_t(v));
    os2.append(10 + 16, '\0'); // panose, Unicode ranges
    os2.append("NONE");
    for (const int v : { 0x40, 0x20, 0xFFFF, 800, -200, 0, 800, 200 })
        u16(os2, uint16_t(v));
    os2.append(8, '\0'); // code pages
    for (const int v : { 500, 700, 0, 32, 0 })
        u16(os2, uint16_t(v));

    QByteArray post;
    u32(post, 0x00030000);
    u32(post, 0);
    u16(post, uint16_t(-100));
    u16(post, 50);
    post.append(20, '\0');

    QByteArray name;
    const std::vector<std::pair<int, QString>> names
        = { { 1, family }, { 2, QStringLiteral("Regular") }, { 4, family }, { 6, QString(family).remove(u' ') } };
    QByteArray strings;
    u16(name, 0);
    u16(name, uint16_t(names.size()));
    u16(name, uint16_t(6 + 12 * names.size()));
    for (const auto& [id, text] : names) {
        u16(name, 3);
        u16(name, 1);
        u16(name, 0x409);
        u16(name, uint16_t(id));
        u16(name, uint16_t(text.size() * 2));
        u16(name, uint16_t(strings.size()));
        for (const QChar c : text)
            u16(strings, c.unicode());
    }
    name += strings;

    // The tables in the order of their tags, each at a multiple of four bytes.
    const std::vector<std::pair<const char*, QByteArray*>> tables
        = { { "OS/2", &os2 }, { "cmap", &cmap }, { "glyf", &glyf }, { "head", &head }, { "hhea", &hhea },
              { "hmtx", &hmtx }, { "loca", &loca }, { "maxp", &maxp }, { "name", &name }, { "post", &post } };
    QByteArray font;
    u32(font, 0x00010000);
    u16(font, uint16_t(tables.size()));
    for (const int v : { 128, 3, int(tables.size()) * 16 - 128 })
        u16(font, uint16_t(v));
    uint32_t offset = uint32_t(12 + 16 * tables.size());
    QByteArray data;
    for (const auto& [tag, table] : tables) {
        QByteArray padded = *table;
        padded.append((4 - padded.size() % 4) % 4, '\0');
        uint32_t sum = 0;
        for (qsizetype i = 0; i < padded.size(); i += 4)
            sum += uint32_t(uint8_t(padded[i])) << 24 | uint32_t(uint8_t(padded[i + 1])) << 16
                | uint32_t(uint8_t(padded[i + 2])) << 8 | uint32_t(uint8_t(padded[i + 3]));
        font.append(tag, 4);
        u32(font, sum);
        u32(font, offset);
        u32(font, uint32_t(table->size()));
        offset += uint32_t(padded.size());
        data += padded;
    }
    return font + data;
}

} // namespace vy::test
