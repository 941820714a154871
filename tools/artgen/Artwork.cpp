/*
 * Paints the pictures and writes them with the scroll text into one output folder, in the layout
 * that the assets are committed in. writeArtwork drives it all: it makes the folders, has each
 * painter return an Image, and passes that to writeBmp, or to writePng for icons that desktops
 * read. The first failed write throws and ends the run, which leaves the files written so far in
 * place.
 */
#include "tools/artgen/Artwork.h"

#include "tools/artgen/Bmp.h"
#include "tools/artgen/Paint.h"
#include "tools/artgen/Scene.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace artgen {
namespace {

void writeFile(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A failed open shows here as well, because the stream stays in its failed state and the write
    // does nothing.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void writeBmp(const std::filesystem::path& dir, const char* name, const Image& image) {
    const auto bytes = encodeBmp(image);
    writeFile(dir / name, bytes.data(), bytes.size());
}

// The icon that desktops show for the installed program: they read PNG, not BMP.
void writePng(const std::filesystem::path& dir, const char* name, const Image& image) {
    // Cairo's PNG writer takes a surface, so the image is first loaded into a canvas of the same
    // size.
    Canvas canvas(image.width(), image.height());
    canvas.load(image);
    if (cairo_surface_write_to_png(cairo_get_target(canvas.cr()), (dir / name).c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(std::string("cannot write ") + name);
    }
}

}  // namespace

void writeArtwork(const std::string& outdir) {
    const std::filesystem::path pictures = std::filesystem::path(outdir) / "pictures";
    const std::filesystem::path text = std::filesystem::path(outdir) / "text";
    // Folders that exist already are no error, so a run can write over an earlier one.
    std::filesystem::create_directories(pictures);
    std::filesystem::create_directories(text);

    // Painted once and shared: the band backdrop is cut from this image and the ornaments are
    // drawn over it, so all of them match background.bmp.
    const Image background = paintBackground();
    writeBmp(pictures, "background.bmp", background);
    writeBmp(pictures, "tomteborder.bmp", bandBackdrop(background));
    writeBmp(pictures, "kula1.bmp", sparkleOrnament(background, 0));
    writeBmp(pictures, "kula2.bmp", sparkleOrnament(background, 1));
    writeBmp(pictures, "kula3.bmp", sparkleOrnament(background, 2));
    writeBmp(pictures, "song_up.bmp", paintButton(false));
    writeBmp(pictures, "song_down.bmp", paintButton(true));
    writeBmp(pictures, "scrollfont.bmp", paintFontStrip());
    writeBmp(pictures, "kalke.bmp", sledSprite());
    writeBmp(pictures, "snogubbehuvud.bmp", snowmanHead());
    writeBmp(pictures, "tomtesteg1.bmp", walkerStep(1));
    writeBmp(pictures, "tomtesteg2.bmp", walkerStep(2));
    writeBmp(pictures, "tomtesteg3.bmp", walkerStep(3));
    // The default size, 32 pixels, serves both the BMP and the PNG.
    const Image icon = appIcon();
    writeBmp(pictures, "mainicon.bmp", icon);
    writePng(pictures, "mainicon.png", icon);
    // Size 48, for one, gives mainicon48.bmp and icons/hicolor/48x48/apps/yulebox.png; size 32
    // gives only the themed PNG here.
    for (const int size : kThemeIconSizes) {
        // The window carries the icon at every size too, for task bars and
        // switchers; the 32-pixel one is mainicon.bmp.
        if (size != 32) {
            writeBmp(pictures, ("mainicon" + std::to_string(size) + ".bmp").c_str(), appIcon(size));
        }
        const std::string square = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path apps = std::filesystem::path(outdir) / "icons/hicolor" / square / "apps";
        std::filesystem::create_directories(apps);
        writePng(apps, "yulebox.png", appIcon(size));
    }

    const std::string message = scrollText();
    // Written byte for byte, with no line end added.
    writeFile(text / "scrolltext.txt", message.data(), message.size());
}

}  // namespace artgen
