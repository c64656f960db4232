#include "update/FeedSocket.h"

#include "update/UpdateHTTPSocket.h"

namespace update {
namespace {

FeedSocketMaker& maker() {
    static FeedSocketMaker s_maker;
    return s_maker;
}

} // namespace

std::unique_ptr<framework::HTTPSocket> makeFeedSocket() {
    if (maker())
        return maker()();
    return std::make_unique<UpdateHTTPSocket>();
}

void setFeedSocketMaker(FeedSocketMaker newMaker) {
    maker() = std::move(newMaker);
}

} // namespace update
