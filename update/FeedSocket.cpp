/*
 * Hands out each feed request's socket through a replaceable maker that starts out building an
 * UpdateHTTPSocket; every later makeFeedSocket call uses whichever maker setFeedSocketMaker last
 * put in place.
 */
#include "update/FeedSocket.h"

#include "framework/Replaceable.h"
#include "update/UpdateHTTPSocket.h"

namespace update {
namespace {

std::unique_ptr<framework::HTTPSocket> makeUpdateSocket() {
    return std::make_unique<UpdateHTTPSocket>();
}

// A function-local static, so the maker exists at first use.
framework::Replaceable<std::unique_ptr<framework::HTTPSocket>()>& maker() {
    static framework::Replaceable<std::unique_ptr<framework::HTTPSocket>()> s_maker(
        &makeUpdateSocket);
    return s_maker;
}

} // namespace

std::unique_ptr<framework::HTTPSocket> makeFeedSocket() {
    return maker()();
}

void setFeedSocketMaker(FeedSocketMaker newMaker) {
    maker().replace(std::move(newMaker));
}

} // namespace update
