#pragma once
// The browse declarations of this folder, each built once; registered by name with the folder's
// procedures (register.cpp).

namespace rvforms {
struct BrowseDecl;
}

namespace rvauxiliaries {

const rvforms::BrowseDecl& textLineSelection();

}  // namespace rvauxiliaries
