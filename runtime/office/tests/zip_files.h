#pragma once
// Zip archives for the merge's tests and benchmark: made from named entries (a Word document, an
// OpenDocument text) and read back entry by entry through libzip.

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace rv::office::testing {

struct ZipEntry {
    std::string name, data;
    bool stored = false;  // kept uncompressed (an OpenDocument's mimetype)
    unsigned unixMode = 0;  // the Unix type and permissions the entry declares (S_IFLNK | 0777); 0 none
};

// Writes the entries, in their order, as the archive `path`; false when libzip refused.
inline bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) return false;
    for (const ZipEntry& e : entries) {
        // The source frees its copy; an empty entry gets none, as libzip keeps no empty buffer to free.
        void* copy = e.data.empty() ? nullptr : std::malloc(e.data.size());
        if (copy) std::memcpy(copy, e.data.data(), e.data.size());
        zip_source_t* s = zip_source_buffer(za, copy, e.data.size(), 1);
        if (!s) std::free(copy);
        const zip_int64_t i = s ? zip_file_add(za, e.name.c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
        if (i < 0 && s) zip_source_free(s);
        if (i < 0 || (e.stored && zip_set_file_compression(za, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0) != 0) ||
            (e.unixMode && zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                                            static_cast<zip_uint32_t>(e.unixMode) << 16) != 0)) {
            zip_discard(za);
            return false;
        }
    }
    return zip_close(za) == 0;
}

struct ReadEntry {
    std::string name, data;
    int method = 0;  // ZIP_CM_STORE, ZIP_CM_DEFLATE, ...
};

// Every entry of the archive in its order; empty when it cannot be opened.
inline std::vector<ReadEntry> readZip(const std::string& path) {
    std::vector<ReadEntry> out;
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!za) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
        ReadEntry e{st.name, {}, st.comp_method};
        if (zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0)) {
            char buffer[65536];
            for (zip_int64_t n; (n = zip_fread(f, buffer, sizeof buffer)) > 0;) e.data.append(buffer, static_cast<size_t>(n));
            zip_fclose(f);
        }
        out.push_back(std::move(e));
    }
    zip_discard(za);
    return out;
}

// A minimal Word document whose body is `body` (the XML inside w:body), with a header and other
// parts the merge must keep.
inline std::vector<ZipEntry> wordDocument(const std::string& body, const std::string& header = {}) {
    const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    return {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"xml\" "
         "ContentType=\"application/xml\"/></Types>"},
        {"word/document.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document " + w +
                                  "><w:body>" + body + "</w:body></w:document>"},
        {"word/header1.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<w:hdr " + w + ">" + header + "</w:hdr>"},
        {"word/styles.xml", "<?xml version=\"1.0\"?><w:styles " + w + "><w:style w:styleId=\"x\">&lt;&lt;KNAVN&gt;&gt;</w:style></w:styles>"},
        {"word/media/image1.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
    };
}

// A minimal OpenDocument text whose body is `body` (the XML inside office:text).
inline std::vector<ZipEntry> openDocument(const std::string& body, const std::string& styles = {}) {
    const std::string ns =
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"";
    return {
        {"mimetype", "application/vnd.oasis.opendocument.text", true},
        {"content.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content " + ns +
                            "><office:body><office:text>" + body + "</office:text></office:body></office:document-content>"},
        {"styles.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles " + ns + "><office:master-styles>" +
                           styles + "</office:master-styles></office:document-styles>"},
        {"META-INF/manifest.xml", "<?xml version=\"1.0\"?><manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"/>"},
    };
}

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace rv::office::testing
