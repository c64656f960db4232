#include "support/TestEnvironment.h"
#include "update/DownloadSocket.h"
#include "update/FeedSocket.h"
#include "update/SystemProxy.h"
#include "update/UpdateOffer.h"

namespace {

// Every test program that links update/ links this, so that no test meets another test's socket
// makers, proxy lookup or offer presenter.
const bool registered = [] {
    testing_support::addResetAfterEachTest([] {
        update::setDownloadSocketMaker({});
        update::setFeedSocketMaker({});
        update::setSystemProxyLookup({});
        update::setOfferPresenter({});
    });
    return true;
}();

} // namespace
