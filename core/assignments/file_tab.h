#pragma once
// The "Filer" tab of the assignment form: the files of one of the assignment's folders (the files
// folder, or with extended mail its inmail or outmail folder) and what is done with them.

#include <string>
#include <vector>

#include "core/assignments/file_folder.h"
#include "core/assignments/form_tabs.h"

namespace rv::ui {
class Button;
class List;
class Option;
}  // namespace rv::ui

namespace rvassignments {

struct FormTabs::Files {
    explicit Files(AssignmentForm& f) : form(f) {}
    void declare(rv::ui::Container& where);
    void opened(bool inserting);
    bool event(const rv::ui::Event& e);

    // The folder shown (ending in "\").
    std::string folder() const;
    // The folder check and the listing; the row of the remembered name selected (none when no row
    // has it). False when the folders are not available (told), the list as it was.
    bool rebuild();
    const FileRow* selectedRow() const;

    AssignmentForm& form;
    std::string FILEFOLDER = "F";  // F the files folder, I inmail, O outmail
    std::vector<FileRow> rows;
    std::string remembered;  // a file name to select after the next rebuild
    bool available = false;  // the folders were there at the last rebuild
    rv::ui::List* list = nullptr;
    rv::ui::Option* folders = nullptr;
    rv::ui::Button *show = nullptr, *search = nullptr, *openFolder = nullptr, *copy = nullptr, *update = nullptr,
                   *asDocument = nullptr, *rename = nullptr, *fetch = nullptr, *protect = nullptr, *remove = nullptr;
    rv::ui::Container* tab = nullptr;

private:
    void shown();
    void rememberBelow();
    void copySelected();
    void protectSelected();
    void removeSelected();
    void renameSelected();
    void documentFromSelected();
    void afterCall();
};

}  // namespace rvassignments
