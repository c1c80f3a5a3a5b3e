/*
 * Draws pages as PNG files in a temporary folder and shows one at a time in a window until the
 * user prints or closes. The page and zoom are two indexes; a button changes one and calls show(),
 * which finds or draws the matching file and updates labels and buttons. The result is true only
 * after the print service has accepted the document.
 */
#include "runtime/report/preview.h"

#include <stdlib.h>

#include <filesystem>
#include <iterator>

#include "runtime/report/printer.h"
#include "runtime/report/render.h"
#include "runtime/ui/backend.h"
#include "runtime/ui/window.h"

namespace rv::report {

namespace {

// The folder the page pictures are drawn into, removed with everything in it at the end.
class PictureFolder {
public:
    // mkdtemp writes the real name over the X's in pattern itself; if it fails, path_ stays empty
    // and the destructor removes nothing.
    PictureFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "revikon-preview-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~PictureFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    PictureFolder(const PictureFolder&) = delete;
    PictureFolder& operator=(const PictureFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

bool preview(Document&& doc, const std::string& title) {
    if (doc.pages.empty()) return false;
    // Declared before the window and so destroyed after it: the files outlast the control that
    // shows them.
    PictureFolder folder;
    const int pages = static_cast<int>(doc.pages.size());
    const int zooms = static_cast<int>(std::size(kZoomLevels));
    // Both are 0-based; index 3 of kZoomLevels is 100 %.
    int page = 0, zoom = 3;

    ui::Window w(title);
    auto& picture = w.image("");
    picture.setScrollable();  // a page at 200 % is larger than the window
    auto& pageText = w.prompt("");
    auto& zoomText = w.prompt("");
    auto& previous = w.button("&Forrige");
    auto& next = w.button("&Neste");
    auto& zoomIn = w.button("Zoom &inn");
    auto& zoomOut = w.button("Zoom &ut");
    auto& print = w.button("&Skriv ut");
    auto& close = w.button("&Lukk").isDefault();

    auto show = [&] {
        const int percent = kZoomLevels[zoom];
        const auto file = folder.path() / ("side-" + std::to_string(page + 1) + "-" + std::to_string(percent) + ".png");
        // A page is drawn once per zoom and its file reused on return. At 150 % the resolution is
        // 96 * 150 / 100 = 144 dots per inch.
        if (!std::filesystem::exists(file)) writePng(doc, page, file.string(), 96 * percent / 100, true);
        picture.setText(file.string());
        pageText.setText("Side " + std::to_string(page + 1) + " av " + std::to_string(pages));
        zoomText.setText(std::to_string(percent) + " %");
        previous.enable(page > 0);
        next.enable(page + 1 < pages);
        zoomIn.enable(zoom + 1 < zooms);
        zoomOut.enable(zoom > 0);
    };
    show();

    bool printed = false;
    w.open();
    for (const ui::Event& e : w.events()) {
        if (e.accepted(previous) && page > 0) --page, show();
        else if (e.accepted(next) && page + 1 < pages) ++page, show();
        else if (e.accepted(zoomIn) && zoom + 1 < zooms) ++zoom, show();
        else if (e.accepted(zoomOut) && zoom > 0) --zoom, show();
        else if (e.accepted(close)) w.close();
        else if (e.accepted(print)) {
            PrintService& service = printService();
            if (!service.choosePrinter(doc)) continue;
            // After true, doc may be moved from, so the window closes without another show();
            // after false the pages are intact and the preview goes on.
            if (service.printPages(std::move(doc))) {
                printed = true;
                w.close();
            } else {
                ui::message("Utskriften kunne ikke sendes til skriveren.", "MELDING", ui::Icon::Exclamation);
            }
        }
    }
    return printed;
}

}  // namespace rv::report
