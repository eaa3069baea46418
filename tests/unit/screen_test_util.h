#ifndef SCREEN_TEST_UTIL_H
#define SCREEN_TEST_UTIL_H
// Helpers for the screen tests: read the headless frame buffer back as
// RGB565, count painted pixels, work in a scratch file-system folder, write
// the screen as a PNG and compare it with a reference picture.

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "target/common/emu/emu.h"

namespace screen_test {

inline u16 pixel(int x, int y)
{
    const u8 *p = gui.image + 3 * (y * LCD_WIDTH + x);
    return (u16)(((p[0] & 0xF8) << 8) | ((p[1] & 0xFC) << 3) | (p[2] >> 3));
}

// Fills the frame buffer with a colour that no test draws, so untouched pixels show.
constexpr u16 BACKDROP = 0x0841;

inline void fill_frame(u16 color)
{
    for (int i = 0; i < LCD_WIDTH * LCD_HEIGHT; i++) {
        gui.image[3 * i] = (u8)((color >> 8) & 0xF8);
        gui.image[3 * i + 1] = (u8)((color >> 3) & 0xFC);
        gui.image[3 * i + 2] = (u8)((color << 3) & 0xF8);
    }
}

using Points = std::set<std::pair<int, int>>;

// Every pixel that differs from the backdrop.
inline Points painted(u16 backdrop = BACKDROP)
{
    Points pts;
    for (int y = 0; y < LCD_HEIGHT; y++)
        for (int x = 0; x < LCD_WIDTH; x++)
            if (pixel(x, y) != backdrop)
                pts.insert({x, y});
    return pts;
}

// A scratch folder that stands in for filesystem/at9 while the test runs.
class ScratchDir {
public:
    ScratchDir()
    {
        char tmpl[] = "/tmp/corvantis_screen_XXXXXX";
        const char *d = mkdtemp(tmpl);
        path_ = d ? d : "/tmp";
        char cwd[4096];
        old_ = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
        EXPECT_EQ(0, chdir(path_.c_str()));
        std::string media = path_ + "/media";
        mkdir_p(media);
    }
    ~ScratchDir()
    {
        if (chdir(old_.c_str()) != 0) {
        }
        std::string cmd = "rm -rf '" + path_ + "'";
        if (system(cmd.c_str()) != 0) {
        }
    }
    static void write(const std::string &name, const std::string &bytes)
    {
        FILE *fh = fopen(name.c_str(), "wb");
        ASSERT_NE(nullptr, fh) << name;
        fwrite(bytes.data(), 1, bytes.size(), fh);
        fclose(fh);
    }
    const std::string &path() const { return path_; }

private:
    static void mkdir_p(const std::string &d)
    {
        std::string cmd = "mkdir -p '" + d + "'";
        if (system(cmd.c_str()) != 0) {
        }
    }
    std::string path_;
    std::string old_;
};

inline std::string source_dir() { return CORVANTIS_SOURCE_DIR; }

// Writes w x h pixels of 8-bit RGB (rows top to bottom) as a PNG to an open file.
inline bool write_rgb_png_to(FILE *fh, const u8 *rgb, int w, int h)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, fh);
    png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; y++)
        png_write_row(png, rgb + (size_t)y * w * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Writes the frame buffer as an 8-bit RGB PNG to an open file.
inline bool write_png_to(FILE *fh) { return write_rgb_png_to(fh, gui.image, LCD_WIDTH, LCD_HEIGHT); }

inline bool write_png(const std::string &file)
{
    FILE *fh = fopen(file.c_str(), "wb");
    if (!fh)
        return false;
    bool ok = write_png_to(fh);
    return (fclose(fh) == 0) && ok;
}

// Reads an 8-bit RGB PNG of w x h pixels from an open file; empty on any failure or another size.
inline std::vector<u8> read_rgb_png_from(FILE *fh, int w, int h)
{
    std::vector<u8> pixels;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::vector<u8>();
    }
    png_init_io(png, fh);
    png_read_info(png, info);
    if ((int)png_get_image_width(png, info) == w && (int)png_get_image_height(png, info) == h &&
        png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8) {
        pixels.resize((size_t)w * h * 3);
        for (int y = 0; y < h; y++)
            png_read_row(png, pixels.data() + (size_t)y * w * 3, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return pixels;
}

// Reads an 8-bit RGB PNG of the screen's size from an open file; empty on any failure.
inline std::vector<u8> read_png_from(FILE *fh) { return read_rgb_png_from(fh, LCD_WIDTH, LCD_HEIGHT); }

inline std::vector<u8> read_png(const std::string &file)
{
    FILE *fh = fopen(file.c_str(), "rb");
    if (!fh)
        return std::vector<u8>();
    std::vector<u8> pixels = read_png_from(fh);
    fclose(fh);
    return pixels;
}

// Compares the screen with tests/golden/<name>.png; with CORVANTIS_UPDATE_GOLDEN=1 rewrites it.
inline void expect_matches_golden(const std::string &name)
{
    std::string golden = source_dir() + "/tests/golden/" + name + ".png";
    if (getenv("CORVANTIS_UPDATE_GOLDEN")) {
        ASSERT_TRUE(write_png(golden)) << golden;
        return;
    }
    std::vector<u8> ref = read_png(golden);
    ASSERT_EQ((size_t)LCD_WIDTH * LCD_HEIGHT * 3, ref.size()) << "missing or bad reference " << golden;
    int diffs = 0;
    for (size_t i = 0; i < ref.size(); i++)
        diffs += ref[i] != gui.image[i];
    if (diffs) {
        std::string actual = "/tmp/" + name + ".actual.png";
        write_png(actual);
        ADD_FAILURE() << diffs << " bytes differ from " << golden << "; the screen is in " << actual;
    }
}

} // namespace screen_test

#endif
