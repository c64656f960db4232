#include "update/DownloadSocket.h"

#include "framework/HTTPSocket.h"

namespace update {
namespace {

DownloadSocketMaker& maker() {
    static DownloadSocketMaker s_maker;
    return s_maker;
}

} // namespace

std::unique_ptr<framework::HTTPSocket> makeDownloadSocket() {
    if (maker())
        return maker()();
    return std::make_unique<framework::HTTPSocket>();
}

void setDownloadSocketMaker(DownloadSocketMaker newMaker) {
    maker() = std::move(newMaker);
}

} // namespace update
