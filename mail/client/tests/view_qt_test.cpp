// The message view over real widgets: the page shows the message's inline image from its own part,
// and a remote image is never asked for (a loopback HTTP server counts the connections made to it).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTextBrowser>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "data/integrity/tableuse.h"
#include "mail/client/tests/compose_office.h"
#include "mail/client/view.h"
#include "mail/programs/tests/mail_user.h"
#include "mail/store/store.h"
#include "rvdb/dictionary.h"
#include "rvdb/globals.h"
#include "runtime/storage/tests/test_tables.h"
#include "runtime/ui/qt/tests/qt_testing.h"
#include "runtime/ui/threads.h"

namespace rvmail {
namespace {

using namespace rvdb;
using rv::ui::testing::settle;
using rv::ui::testing::topLevel;
using rv::ui::testing::until;

// A server on a free loopback port that accepts connections and counts them, until it is destroyed.
class CountingServer {
public:
    // The port is left at zero in the address, so the system picks a free one, and getsockname
    // reads back which. If any step fails, port_ stays 0 and no thread is started; the test checks
    // the port for that reason.
    CountingServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                // The wait is at most 20 ms, so that the loop sees stop_ soon after it is set. A
                // plain accept would block with nobody connecting, and the destructor's join would
                // never return.
                if (::poll(&p, 1, 20) == 1) {
                    const int c = ::accept(fd_, nullptr, nullptr);
                    if (c >= 0) {
                        // The connection is counted and closed unanswered. An attempt to fetch
                        // something is enough to raise the count, whether or not anything could be
                        // loaded.
                        ++connections_;
                        ::close(c);
                    }
                }
            }
        });
    }
    // The thread is joined before the socket is closed, so that it never polls a closed
    // descriptor. After a failed start there is no thread to join.
    ~CountingServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }
    int connections() const { return connections_; }

private:
    int fd_ = -1, port_ = 0;
    // Both are shared between the server's thread and the test's, hence atomic.
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

// One connection of the test's own, so that the count is known to work.
bool connectOnce(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    // The connect can succeed while the connection still waits in the listen queue, before the
    // server's thread has accepted it. The caller therefore has to wait for the count and not read
    // it at once.
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// The body of the image part, in base64. The test expects the page to hold it as a picture of 3 by
// 3 pixels.
constexpr const char* kPng = "iVBORw0KGgoAAAANSUhEUgAAAAMAAAADCAIAAADZSiLoAAAAEElEQVR4nGP4z8AAQQxYWACPjgj4kWPEuQAAAABJRU5ErkJggg==";

TEST(ViewQt, TheInlineImageIsShownAndTheRemoteOneNeverAskedFor) {
    CountingServer server;
    ASSERT_NE(server.port(), 0);
    ASSERT_TRUE(connectOnce(server.port()));
    ASSERT_TRUE(until([&] { return server.connections() == 1; }));
    const std::string remote = "http://127.0.0.1:" + std::to_string(server.port()) + "/spor.png";
    // The remote address is named twice, as an image and as a style sheet, since the two are
    // loaded as different kinds of resource. The last image is a local file, which the page must
    // not read either.
    const std::string html = "<p>Logo:</p><img src=\"cid:logo@firma\"><img src=\"" + remote + "\"><link rel=stylesheet href=\"" + remote +
                             "\"><img src=\"file:///usr/share/pixmaps/debian-logo.png\">";

    rv::storage::testing::DataFolder folder;
    testing::logInMailUser(12);
    testing::storeMessage("600", [&] {
        MQ.MSGTYPE = "I";
        MQ.GUID = rv::Dec(600);
        MailQ_Record::HtmlMessage = html;
    });
    // The GUID stored above leads the view to this file, so both must be 600. The page's
    // "cid:logo@firma" answers to the Content-ID without its angle brackets.
    std::ofstream(emlPath(rv::Dec(600)), std::ios::binary)
        << "From: per@firma.no\r\nSubject: Logo\r\nMIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"b1\"\r\n\r\n"
        << "--b1\r\nContent-Type: text/html\r\n\r\n" << html << "\r\n"
        << "--b1\r\nContent-Type: image/png\r\nContent-ID: <logo@firma>\r\nContent-Transfer-Encoding: base64\r\n\r\n"
        << kPng << "\r\n--b1--\r\n";

    // Static, so that it is still there for the window's thread if an assertion ends the test
    // early.
    static std::atomic<bool> done{false};
    testing::startOnMessage("600", [](const std::string& id) { VIEWMAILWIN(id); }, done);
    QWidget* top = nullptr;
    ASSERT_TRUE(until([&] { return (top = topLevel(QStringLiteral("Melding"))) != nullptr; }));
    ASSERT_TRUE(settle());
    auto* page = top->findChild<QTextBrowser*>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(until([&] { return page->isVisible() && page->toPlainText().startsWith(QStringLiteral("Logo:")); }))
        << page->isVisible() << " " << page->toPlainText().toStdString();
    page->grab();  // laid out and drawn: every image the page names has been asked for
    const QImage logo = page->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("cid:logo@firma"))).value<QImage>();
    EXPECT_EQ(logo.size(), QSize(3, 3));
    // A null image means that nothing was loaded for that address. The connection count further
    // down shows that nothing was tried.
    EXPECT_TRUE(page->document()->resource(QTextDocument::ImageResource, QUrl(QString::fromStdString(remote))).value<QImage>().isNull());
    EXPECT_TRUE(page->document()
                    ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///usr/share/pixmaps/debian-logo.png")))
                    .value<QImage>()
                    .isNull());
    // Events still waiting are run first, so that a late request would be in the count. The one
    // connection allowed is the test's own from connectOnce.
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.connections(), 1);
    // The page's stored text is as received.
    top->close();
    // The window's procedure must have returned before the store is read, or a write made on
    // closing could be missed.
    ASSERT_TRUE(until([&] { return done.load(); }));
    EXPECT_EQ(testing::storedMails().at(0).html, html);
}

}  // namespace
}  // namespace rvmail
