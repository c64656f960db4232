/*
 * One shared maker decides what socket makeDownloadSocket returns; setDownloadSocketMaker swaps
 * it, and every later call uses the new one.
 */
#include "update/DownloadSocket.h"

#include "framework/HTTPSocket.h"
#include "framework/Replaceable.h"

namespace update {
namespace {

std::unique_ptr<framework::HTTPSocket> makePlainSocket() {
    return std::make_unique<framework::HTTPSocket>();
}

framework::Replaceable<std::unique_ptr<framework::HTTPSocket>()>& maker() {
    // A function-local static, so the maker exists from the first call on, whichever function
    // makes it.
    static framework::Replaceable<std::unique_ptr<framework::HTTPSocket>()> s_maker(
        &makePlainSocket);
    return s_maker;
}

} // namespace

std::unique_ptr<framework::HTTPSocket> makeDownloadSocket() {
    return maker()();
}

void setDownloadSocketMaker(DownloadSocketMaker newMaker) {
    maker().replace(std::move(newMaker));
}

} // namespace update
