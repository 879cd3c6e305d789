#include "engine/net/QVNetPlay.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/data/QVDataBlob.h"
#include "engine/run/QVEngineEvent.h"
#include "engine/run/QVGameEngine.h"
#include "foundation/QVIniFile.h"
#include "foundation/QVMessages.h"
#include "foundation/QVTraceManager.h"
#include "platform/sys/HostAddress.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "platform/ui/WindowApi.h"

namespace {

std::string withoutBlanks(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t') out.push_back(c);
    return out;
}

}  // namespace

QVNetPlay::QVNetPlay(QVGameEngine& engine) : engine_(engine) {}

QVNetPlay::~QVNetPlay() {
    http_.cancel();
    session_.reset();
    hub_.closeAll();
}

void QVNetPlay::attach(QVNetPlayView* view, plat::HWND window) {
    view_ = view;
    window_ = window;
    replayPosted_ = false;
    hub_.setNotify(window, kNudgeMessage);
}

std::set<std::string> QVNetPlay::ownAddresses() {
    std::set<std::string> own;
    uint32_t address = 0;
    std::string dotted;
    if (plat::resolveIpv4(plat::localHostName(), address, dotted)) own.insert(dotted);
    // The host name may resolve to one address (or to none) of several: an
    // entry with any of them would be a row for this game itself.
    for (const std::string& a : plat::interfaceIpv4Addresses()) own.insert(a);
    return own;
}

void QVNetPlay::loadPlayersFromIni(std::vector<std::pair<std::string, std::string>>& out) {
    QVIniFile ini;
    const std::string path = engine_.sources().folder() + "qvs_sock.ini";
    if (!ini.load(path.c_str(), ';')) {
        traceOut("qvs_sock.ini not found.");
        return;
    }
    QVIniFile::Pairs users;
    if (!ini.getSection("[User]", users)) {
        traceOut("client info not defined.");
        return;
    }
    for (const auto& [name, value] : users) {
        std::string address = withoutBlanks(value);
        if (address.empty()) {
            uint32_t ip = 0;
            // FIXME: a name lookup may wait on the resolver; only names
            // without an address in qvs_sock.ini take this path.
            if (!plat::resolveIpv4(name, ip, address)) continue;
        }
        out.push_back({name, address});
    }
}

int QVNetPlay::listColumns() const {
    QVIniFile ini;
    int count = 0;
    const std::string path = engine_.sources().folder() + "qvs_sock.ini";
    if (!ini.load(path.c_str(), ';') || !ini.getInt("[Column]", "Count", count)) return 2;
    return count >= 2 && count <= 4 ? count : 2;
}

bool QVNetPlay::open() {
    if (!session_) {
        session_ = std::make_unique<QVNetSession>(*links_, *this, engine_.appId(), port_);
        const std::string url = engine_.playerListUrl();
        if (url.empty()) {
            std::vector<std::pair<std::string, std::string>> listed;
            loadPlayersFromIni(listed);
            session_->setPlayers(listed, ownAddresses());
        } else {
            requestPlayers(url);
        }
    }
    if (!session_->connectAll()) {
        traceOut("failed listen. port=%u", port_);
        return false;
    }
    return true;
}

void QVNetPlay::requestPlayers(const std::string& url) {
    plat::HttpRequest r;
    r.verb = "POST";
    r.agent = "rupo_app";
    r.headers = {"Content-Type: application/x-www-form-urlencoded", "Accept: text/*"};
    r.body = urlEncode(plat::format("Mode=1\nGameName=qvs\ngameid=%s", engine_.appId().c_str()));
    r.timeoutMs = httpTimeLimitMs_;
    r.connectTimeoutMs = std::min(r.connectTimeoutMs, httpTimeLimitMs_);
    if (!http_.start(url, r, window_, kHttpDoneMessage, 0)) traceOut("player list request busy.");
}

void QVNetPlay::httpDone() {
    if (!http_.isDone() || !session_) return;
    plat::HttpReply reply;
    std::string error;
    if (!http_.take(reply))
        error = reply.error.empty() ? "request failed" : reply.error;
    else if (reply.status < 200 || reply.status > 299)
        // Only a reply the server calls a success is a list: an error page
        // may well have a body.
        error = plat::format("HTTP status %ld", reply.status);
    if (!error.empty()) {
        traceOut("player list request failed. error=%s", error.c_str());
        // The request has ended: its box comes now, never while it runs.
        showMessage(error);
        return;
    }
    bool readable = false;
    auto listed = parsePlayerList(reply.body, &readable);
    if (!readable) traceOut("player list reply not readable.");
    session_->addPlayers(listed, ownAddresses());
}

std::string QVNetPlay::urlEncode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t n = plat::text::charLength(text, i);
        const auto c = static_cast<unsigned char>(text[i]);
        if (n == 2) {
            // Both bytes of a double-byte character are escaped: its trail
            // byte may look like a letter.
            out += plat::format("%%%02X%%%02X", c, static_cast<unsigned char>(text[i + 1]));
            i += 2;
            continue;
        }
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
            c == '*' || c == '-' || c == '_' || c == '.' || c == '@')
            out.push_back(static_cast<char>(c));
        else if (c == ' ')
            out.push_back('+');
        else
            out += plat::format("%%%02X", c);
        ++i;
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> QVNetPlay::parsePlayerList(
    const std::string& reply, bool* readable) {
    std::vector<std::pair<std::string, std::string>> out;
    if (readable) *readable = false;
    const size_t open = reply.find("<body>");
    if (open == std::string::npos || reply.find("</body>", open) == std::string::npos) return out;
    // Lines are read in place: a reply may hold thousands, and only the
    // players' are copied. From the third line on, with the first two lines
    // read (two line ends), the reply is readable.
    const std::string_view text(reply);
    size_t from = text.find('\n');
    if (from != std::string_view::npos) from = text.find('\n', from + 1);
    if (from == std::string_view::npos) return out;
    if (readable) *readable = true;
    for (size_t i = 2;; ++i) {
        ++from;
        const size_t end = text.find('\n', from);
        std::string_view line = text.substr(from, end == std::string_view::npos ? end : end - from);
        from = end;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.find("<body>") != std::string_view::npos ||
            line.find("</body>") != std::string_view::npos) {
            if (end == std::string_view::npos) break;
            continue;
        }
        const size_t comma = line.find(',');
        std::string address =
            withoutBlanks(comma == std::string_view::npos ? line : line.substr(comma + 1));
        uint32_t ip = 0;
        // A server's reply names hosts to connect to: only plain addresses of
        // hosts that can be players pass.
        if (!plat::parseIpv4(address, ip) || !plat::isPeerAddress(ip)) {
            traceOut("player address refused. line=%u", static_cast<unsigned>(i));
        } else {
            std::string name(comma == std::string_view::npos ? line : line.substr(0, comma));
            if (name.empty()) name = address;
            out.push_back({std::move(name), std::move(address)});
        }
        if (end == std::string_view::npos) break;
    }
    return out;
}

void QVNetPlay::pumpHub() {
    QVNetEvent e;
    while (hub_.takeEvent(e)) deliver(e);
}

void QVNetPlay::deliver(QVNetEvent& e) {
    if (!session_) return;
    session_->replay();
    session_->handle(e);
}

void QVNetPlay::replay() {
    replayPosted_ = false;
    if (session_) session_->replay();
}

void QVNetPlay::replayLater() {
    // One message stands for every hand-back until it is handled; without a
    // window the next record delivered replays them.
    if (!replayPosted_ && window_) replayPosted_ = plat::postMessage(window_, kReplayMessage, 0, 0);
}

void QVNetPlay::netSend(uintptr_t wp, QVDataBlob* blob) {
    std::unique_ptr<QVDataBlob> owned(blob);
    const int code = static_cast<int>(wp & 0xFFFF);
    const uint32_t id = static_cast<uint32_t>((wp >> 16) & 0xFFFF);
    const plat::HWND window = id == kGameScreenId
                                  ? engine_.gameWindowHandle()
                                  : plat::getDlgItem(engine_.gameWindowHandle(), id);
    if (code == 0) {
        if (window && window == associated_) associated_ = 0;
        return;
    }
    if (code == QVNetMessage::kGameStart) {
        traceOut("association control. before=%x, set=%x", associated_, window);
        associated_ = window;
    }
    if (blob && session_) session_->sendBlob(code, *blob);
}

bool QVNetPlay::sendToTarget(std::unique_ptr<QVNetMessage> message) {
    if (!session_) return false;
    return session_->send(std::move(message), QVNetSession::kToTarget);
}

bool QVNetPlay::askYesNo(const std::string& text) {
    return view_ && view_->askYesNo(text);
}

void QVNetPlay::showMessage(const std::string& text) {
    if (view_) view_->showMessage(text);
}

void QVNetPlay::engineEvent(int code, const QVNetMessage* message) {
    // The engine runs deferred events before it stops running: when it is
    // not running, every message handed over before has been taken.
    if (!engine_.isRunning()) handedOver_.clear();
    QVEngineEvent e;
    e.code = code;
    e.index = -1;
    if (message) {
        handedOver_.push_back(message->clone());
        e.spare = reinterpret_cast<intptr_t>(handedOver_.back().get());
    }
    engine_.dispatch(e);
    if (!engine_.isRunning()) handedOver_.clear();
}

bool QVNetPlay::notifyData(int code, const QVDataBlob* blob) {
    if (!associated_) return false;
    plat::sendMessage(associated_, WM_QV_NETNOTIFY, static_cast<plat::WPARAM>(code),
                      reinterpret_cast<plat::LPARAM>(blob));
    return true;
}

bool QVNetPlay::notifyStatus(int code, const QVDataBlob* blob) {
    if (!associated_) return false;
    plat::sendMessage(associated_, WM_QV_NETSTATUS, static_cast<plat::WPARAM>(code),
                      reinterpret_cast<plat::LPARAM>(blob));
    return true;
}

bool QVNetPlay::hasAssociated() const {
    return associated_ != 0;
}

void QVNetPlay::statusChanged(int status) {
    if (view_) view_->statusChanged(status);
}

void QVNetPlay::listChanged() {
    if (view_) view_->listChanged();
}
