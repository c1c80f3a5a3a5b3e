#pragma once
// The browse and form declarations of this folder's registers, each built once. They are
// registered by name with the folder's procedures (register.cpp), which resolves their names; the
// procedures add the hooks of their own window (the office's terms, the buttons, the lists' rows
// accepted) to a copy.

namespace rvforms {
struct BrowseDecl;
struct FormDecl;
}  // namespace rvforms

namespace rvdocuments {

const rvforms::BrowseDecl& handlerBrowse();
const rvforms::BrowseDecl& handlerSelection();
const rvforms::FormDecl& handlerForm();
const rvforms::BrowseDecl& handlerTemplates();  // the form's "Maler"
const rvforms::BrowseDecl& handlerDocuments();  // the form's "Dokumenter"

const rvforms::BrowseDecl& templateBrowse();
const rvforms::FormDecl& templateForm();

const rvforms::BrowseDecl& archiveCodeBrowse();
const rvforms::BrowseDecl& archiveCodeSelection();
const rvforms::FormDecl& archiveCodeForm();
const rvforms::BrowseDecl& allTemplates();      // the code form's "Alle maler"
const rvforms::BrowseDecl& linkedTemplates();   // its "Tilknyttede maler"
const rvforms::BrowseDecl& archiveDocuments();  // its "Dokumenter"
const rvforms::FormDecl& templateLinkForm();

const rvforms::FormDecl& keywordForm();
const rvforms::BrowseDecl& keywordRegisterBrowse();
const rvforms::FormDecl& keywordRegisterForm();
const rvforms::FormDecl& documentForm();
const rvforms::BrowseDecl& documentKeywords();  // the document form's "Stikkord:"

const rvforms::FormDecl& incomingForm();
const rvforms::BrowseDecl& incomingBrowse();

const rvforms::BrowseDecl& libraryMainGroups();  // the upkeep's three lists
const rvforms::BrowseDecl& libraryGroups();
const rvforms::BrowseDecl& libraryEntries();
const rvforms::FormDecl& libraryMainGroupForm();
const rvforms::FormDecl& libraryGroupForm();
const rvforms::FormDecl& libraryEntryForm();

}  // namespace rvdocuments
