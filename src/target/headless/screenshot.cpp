// PNG screenshots of the headless screen (gui.image, 320x240 RGB).
#include <png.h>

#include <cstdio>

#include "target/common/emu/emu.h"
#include "target/headless/headless.h"

// Streams the frame buffer to the file row by row through libpng, whose errors jump back to the
// setjmp below. A failed write leaves the partial file on disk.
int HEADLESS_WritePng(const char *path)
{
    FILE *fh = fopen(path, "wb");
    if (!fh)
        return 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The null tests must come first, as png_jmpbuf needs a valid png.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(fh);
        return 0;
    }
    png_init_io(png, fh);
    png_set_IHDR(png, info, LCD_WIDTH, LCD_HEIGHT, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < LCD_HEIGHT; y++)
        png_write_row(png, &gui.image[y * LCD_WIDTH * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only now, so a failing close also counts as failure.
    return fclose(fh) == 0 ? 1 : 0;
}
