#pragma once
// The windows of templates, selections and their lists that other registers call by name
// (namespace rvtemplates); the clipboard name list lives with the name register (core/objects).
