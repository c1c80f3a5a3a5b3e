#include "runtime/report/render.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/report/metrics.h"
#include "runtime/report/render_qt.h"

namespace rv::report {

std::string drawnFamily(const std::string& name) {
    QString n = QString::fromStdString(name).trimmed().toLower();
    if (n == "arial" || n == "helvetica" || n == "ms sans serif" || n.isEmpty()) return "Liberation Sans";
    if (n == "times new roman" || n == "times") return "Liberation Serif";
    if (n == "courier new" || n == "courier") return "Liberation Mono";
    if (n == "ocr-b" || n == "ocr b" || n == "ocrb" || n.startsWith("ocr-b ") || n.startsWith("ocr-b-") ||
        n.startsWith("ocr b "))
        return "OCR B";
    return name;
}

QFont qtFont(const Font& f) {
    QFont q(QString::fromStdString(drawnFamily(f.name)));
    q.setPointSizeF(f.size > 0 ? f.size : 10);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikeOut);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setKerning(false);
    return q;
}

namespace {

QColor qtColor(int rgb) { return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff); }

// A device on which one pixel is a thousandth of an inch, for measuring.
const QImage& measureDevice() {
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(static_cast<int>(std::lround(1000 / 0.0254)));
        img.setDotsPerMeterY(static_cast<int>(std::lround(1000 / 0.0254)));
        return img;
    }();
    return device;
}

// The picture as Grayscale8 when every pixel of it is a grey (red, green and blue alike), else a
// null image.
QImage greyOf(const QImage& img) {
    if (img.format() != QImage::Format_RGB32) return {};
    const int w = img.width(), h = img.height();
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)) return {};
        }
    }
    QImage grey(w, h, QImage::Format_Grayscale8);
    grey.setDotsPerMeterX(img.dotsPerMeterX());
    grey.setDotsPerMeterY(img.dotsPerMeterY());
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        uchar* out = grey.scanLine(y);
        for (int x = 0; x < w; ++x) out[x] = static_cast<uchar>(qBlue(line[x]));
    }
    return grey;
}

void putBig32(std::string& out, uint32_t v) {
    const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
    out.append(b, 4);
}

void putChunk(std::string& out, const char* type, std::string_view data) {
    putBig32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out.append(data);
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(out.size() - start));
    putBig32(out, static_cast<uint32_t>(crc));
}

// An RGB32 picture as a PNG of zlib's fastest level without row filters (grey, one byte a pixel,
// when every pixel is a grey): a page of text on white is rows of one value after another, which
// deflate takes at once, where choosing each row's filter as the PNG library does was most of the
// picture's cost. The pixels read back are the same.
bool writeFastPng(const QImage& img, const std::string& path) {
    const int w = img.width(), h = img.height();
    // The rows as grey bytes while every pixel is a grey, else (from the first that is not) as RGB.
    bool grey = true;
    size_t row = 1 + static_cast<size_t>(w);
    std::vector<unsigned char> raw(row * static_cast<size_t>(h));
    for (int y = 0; y < h && grey; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        unsigned char* out = raw.data() + row * static_cast<size_t>(y);
        *out++ = 0;  // no filter
        unsigned differs = 0;
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            differs |= static_cast<unsigned>(qRed(p) ^ qBlue(p)) | static_cast<unsigned>(qGreen(p) ^ qBlue(p));
            out[x] = static_cast<unsigned char>(qBlue(p));
        }
        grey = differs == 0;
    }
    if (!grey) {
        row = 1 + static_cast<size_t>(w) * 3;
        raw.assign(row * static_cast<size_t>(h), 0);
        for (int y = 0; y < h; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            unsigned char* out = raw.data() + row * static_cast<size_t>(y) + 1;
            for (int x = 0; x < w; ++x, out += 3) {
                out[0] = static_cast<unsigned char>(qRed(line[x]));
                out[1] = static_cast<unsigned char>(qGreen(line[x]));
                out[2] = static_cast<unsigned char>(qBlue(line[x]));
            }
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 1) != Z_OK) return false;

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putBig32(header, static_cast<uint32_t>(w));
    putBig32(header, static_cast<uint32_t>(h));
    header += '\x08';                 // bits a sample
    header += grey ? '\x00' : '\x02';  // grey or RGB
    header.append(3, '\x00');         // deflate, adaptive filtering, no interlace
    putChunk(png, "IHDR", header);
    std::string physical;
    putBig32(physical, static_cast<uint32_t>(img.dotsPerMeterX()));
    putBig32(physical, static_cast<uint32_t>(img.dotsPerMeterY()));
    physical += '\x01';  // dots per metre
    putChunk(png, "pHYs", physical);
    putChunk(png, "IDAT", {reinterpret_cast<const char*>(packed.data()), packedSize});
    putChunk(png, "IEND", {});
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(png.data(), static_cast<std::streamsize>(png.size()));
    file.close();  // a write the disk refuses shows at the flush
    return !file.fail();
}

}  // namespace

void paintPage(QPainter& p, const Page& page, double dpi) {
    const double s = dpi / 1000.0;
    auto r = [s](const Rect& a) { return QRectF(a.x * s, a.y * s, a.width * s, a.height * s); };
    // The font and pen of the text drawn last: the texts after it in the same font and colour (most
    // of a page) are drawn without building and setting them again.
    const Font* font = nullptr;
    int textPen = kNoColor - 1;  // no text pen set
    for (const Item& item : page.items) {
        switch (item.kind) {
            case Item::Kind::Text: {
                if (item.text.empty()) break;
                if (!font || !(*font == item.font)) {
                    p.setFont(qtFont(item.font));
                    font = &item.font;
                }
                if (textPen != item.font.color) {
                    p.setPen(qtColor(item.font.color));
                    textPen = item.font.color;
                }
                QRectF box = r(item.rect);
                int flags = Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine;
                flags |= item.align == Align::Right ? Qt::AlignRight : item.align == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft;
                if (item.rect.width <= 0) {
                    // No width: the text starts (or, right-aligned, ends) at x.
                    const double wide = 100000 * s;
                    double left = item.align == Align::Right ? box.x() - wide : item.align == Align::Center ? box.x() - wide / 2 : box.x();
                    box = QRectF(left, box.y(), wide, box.height());
                }
                p.drawText(box, flags, QString::fromStdString(item.text));
                break;
            }
            case Item::Kind::Line: {
                textPen = kNoColor - 1;
                QPen pen(qtColor(item.color));
                pen.setWidthF(std::max(1.0, item.lineWidth * s));
                p.setPen(pen);
                const Rect& a = item.rect;
                p.drawLine(QPointF(a.x * s, a.y * s), QPointF((a.x + a.width) * s, (a.y + a.height) * s));
                break;
            }
            case Item::Kind::Box: {
                textPen = kNoColor - 1;
                if (item.color == kNoColor) p.setPen(Qt::NoPen);
                else {
                    QPen pen(qtColor(item.color));
                    pen.setWidthF(std::max(1.0, item.lineWidth * s));
                    p.setPen(pen);
                }
                p.setBrush(item.fill == kNoColor ? QBrush(Qt::NoBrush) : QBrush(qtColor(item.fill)));
                p.drawRect(r(item.rect));
                p.setBrush(Qt::NoBrush);
                break;
            }
            case Item::Kind::Image: {
                QImage img(QString::fromStdString(item.text));
                if (img.isNull()) break;
                QRectF box = r(item.rect);
                if (item.rect.width <= 0 || item.rect.height <= 0) {
                    // No size given: the picture's own, at its resolution (96 dpi when it says none).
                    double ix = img.dotsPerMeterX() > 0 ? img.dotsPerMeterX() * 0.0254 : 96;
                    double iy = img.dotsPerMeterY() > 0 ? img.dotsPerMeterY() * 0.0254 : 96;
                    box.setSize(QSizeF(img.width() / ix * dpi, img.height() / iy * dpi));
                }
                p.drawImage(box, img);
                break;
            }
        }
    }
}

QPageSize qtPageSize(const Document& doc) {
    return QPageSize(QSizeF(doc.paper.width / 1000.0, doc.paper.height / 1000.0), QPageSize::Inch, QString(),
                     QPageSize::FuzzyMatch);
}

bool writePdf(const Document& doc, const std::string& path) {
    QPdfWriter writer(QString::fromStdString(path));
    writer.setResolution(1200);
    writer.setTitle(QString::fromStdString(doc.title));
    writer.setCreator(QStringLiteral("Revikon"));
    writer.setPageLayout(QPageLayout(qtPageSize(doc),
                                     doc.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
    QPainter p;
    if (!p.begin(&writer)) return false;
    p.setRenderHint(QPainter::Antialiasing);
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        if (i > 0 && !writer.newPage()) return false;
        paintPage(p, doc.pages[i], writer.resolution());
    }
    return p.end();
}

bool writePng(const Document& doc, int pageIndex, const std::string& path, int dpi, bool fast) {
    if (pageIndex < 0 || pageIndex >= static_cast<int>(doc.pages.size()) || dpi <= 0) return false;
    const int w = static_cast<int>(std::lround(doc.pageWidth() * dpi / 1000.0));
    const int h = static_cast<int>(std::lround(doc.pageHeight() * dpi / 1000.0));
    QImage img(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    img.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        paintPage(p, doc.pages[pageIndex], dpi);
    }
    if (fast) return writeFastPng(img, path);
    // Qt's PNG quality -1 is zlib's default level (6).
    const int quality = -1;
    // A page of greys alone (most reports: black text, grey boxes) as a grey picture of one byte a
    // pixel: the same pixels, with a third of the bytes to filter and compress.
    if (const QImage grey = greyOf(img); !grey.isNull()) return grey.save(QString::fromStdString(path), "PNG", quality);
    return img.save(QString::fromStdString(path), "PNG", quality);
}

namespace detail {

namespace {

// Whether the text's width is the sum of its words' and blanks' widths: nothing in it shapes
// together with what stands beside it across a blank, nor breaks a line, nor moves to a tab stop.
bool additive(QStringView text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Latin letters, digits and signs up to the combining accents, but the soft hyphen.
        if ((u >= 0x20 && u < 0x7f) || (u >= 0xa0 && u < 0x300 && u != 0xad)) continue;
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || c.isSurrogate() || c.isMark()) return false;
        switch (c.category()) {
            case QChar::Other_Format:
            case QChar::Separator_Line:
            case QChar::Separator_Paragraph: return false;
            default: break;
        }
        switch (c.direction()) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirRLI:
            case QChar::DirLRE:
            case QChar::DirLRO:
            case QChar::DirLRI:
            case QChar::DirFSI:
            case QChar::DirPDF:
            case QChar::DirPDI: return false;
            default: break;
        }
    }
    return true;
}

bool sameMetrics(const Font& a, const Font& b) {
    return a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
           a.strikeOut == b.strikeOut && a.name == b.name;
}

struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
};

// Words kept per font before the font's words start over (a report of many distinct words).
constexpr size_t kWordsKept = 100000;

std::u16string_view view(QStringView s) { return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())}; }

}  // namespace

struct TextMeasure::Face {
    explicit Face(const Font& f) : font(f), metrics(qtFont(f), &measureDevice()) {
        height = static_cast<int>(std::ceil(metrics.lineSpacing()));
        blank = metrics.horizontalAdvance(QLatin1Char(' '));
    }
    qreal advance(QStringView s) const { return metrics.horizontalAdvance(s.toString()); }
    // A word's advance, measured once.
    qreal word(QStringView w) {
        if (auto it = words.find(view(w)); it != words.end()) return it->second;
        if (words.size() >= kWordsKept) words.clear();
        const qreal a = advance(w);
        words.emplace(std::u16string(view(w)), a);
        return a;
    }

    Font font;
    QFontMetricsF metrics;
    int height = 0;
    qreal blank = 0;
    std::unordered_map<std::u16string, qreal, ViewHash, std::equal_to<>> words;
};

TextMeasure::TextMeasure(bool keepWords) : keepWords_(keepWords) {}
TextMeasure::~TextMeasure() = default;

TextMeasure::Face& TextMeasure::face(const Font& font) {
    if (last_ && sameMetrics(last_->font, font)) return *last_;
    for (const auto& f : faces_)
        if (sameMetrics(f->font, font)) return *(last_ = f.get());
    return *(last_ = faces_.emplace_back(std::make_unique<Face>(font)).get());
}

int TextMeasure::lineHeight(const Font& font) { return face(font).height; }

double TextMeasure::width(const Font& font, std::string_view text) {
    Face& f = face(font);
    const QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (!keepWords_ || !additive(all)) return f.advance(all);
    qreal sum = 0;
    bool first = true;
    for (const QStringView word : QStringView(all).split(QLatin1Char(' '))) {
        if (!first) sum += f.blank;
        first = false;
        if (!word.isEmpty()) sum += f.word(word);
    }
    return sum;
}

std::vector<std::string> TextMeasure::wrap(const Font& font, int width, std::string_view text) {
    std::vector<std::string> lines;
    if (text.find_first_not_of(" \n") == std::string_view::npos) return lines;  // blank lines only: none after the text
    Face& f = face(font);
    QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QStringView para : QStringView(all).split(QLatin1Char('\n'))) {
        // Kept words: a line's width is its words' and blanks' added up; else each line measured whole.
        const bool sums = keepWords_ && additive(para);
        auto measured = [&](QStringView s) { return sums ? f.word(s) : f.advance(s); };
        QString line;
        qreal lineWidth = 0;
        auto flush = [&] {
            while (line.endsWith(QLatin1Char(' '))) line.chop(1);
            lines.push_back(line.toStdString());
            line.clear();
            lineWidth = 0;
        };
        for (const QStringView word : para.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            qreal candidate;
            if (sums) candidate = line.isEmpty() ? f.word(word) : lineWidth + f.blank + f.word(word);
            else if (line.isEmpty()) candidate = f.advance(word);
            else {
                QString whole = line;
                whole += QLatin1Char(' ');
                whole += word;
                candidate = f.advance(whole);
            }
            if (candidate <= width) {
                if (!line.isEmpty()) line += QLatin1Char(' ');
                line += word;
                lineWidth = candidate;
                continue;
            }
            if (!line.isEmpty()) flush();
            QStringView rest = word;
            qreal restWidth = measured(rest);
            while (restWidth > width && rest.size() > 1) {
                int n = 1;
                while (n < rest.size() && f.advance(rest.left(n + 1)) <= width) ++n;
                line = rest.left(n).toString();
                flush();
                rest = rest.mid(n);
                restWidth = measured(rest);
            }
            line = rest.toString();
            lineWidth = restWidth;
        }
        flush();
    }
    // No empty lines after the text.
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

int lineHeight(const Font& font) {
    // Asked for every multiline field of every record printed, and Qt finds a font's engine anew for
    // each metrics object: kept per font for the thread (a report has a few).
    thread_local TextMeasure known(false);
    return known.lineHeight(font);
}

std::vector<std::string> wrapText(const Font& font, int width, std::string_view text) {
    return TextMeasure(false).wrap(font, width, text);
}

}  // namespace detail

}  // namespace rv::report
