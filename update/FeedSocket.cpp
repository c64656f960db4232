#include "update/FeedSocket.h"

namespace update {
namespace {

// FIXME: the feed socket over HTTP comes with issue 14; until then a check sends no request.
class UnsentFeedSocket final : public FeedSocket {
public:
    void setHTTPProxyAddress(const QString&) override {}
    void setHTTPProxyPort(int) override {}
    void get(const QString&) override {}
};

FeedSocketMaker& maker() {
    static FeedSocketMaker s_maker;
    return s_maker;
}

} // namespace

std::unique_ptr<FeedSocket> makeFeedSocket() {
    if (maker())
        return maker()();
    return std::make_unique<UnsentFeedSocket>();
}

void setFeedSocketMaker(FeedSocketMaker newMaker) {
    maker() = std::move(newMaker);
}

} // namespace update
