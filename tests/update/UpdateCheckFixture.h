#pragma once

#include "UpdateFeeds.h"

#include "framework/Application.h"
#include "framework/MessageBox.h"
#include "update/UpdateOffer.h"
#include "update/UpdaterEngine.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace update_test_feeds {

// The running program is version 1.2.0 on a fresh installation. Every message box and every
// offer is recorded, each offer with the version that the store held as it was made.
class UpdateCheckFixture : public ::testing::Test {
protected:
    void SetUp() override {
        clearUpdateStore();
        application.emplace();
        application->setVersion(1, 2, 0);
        framework::setMessageBoxPresenter([this](const QString& text) { messages << text; });
        update::setOfferPresenter([this](const update::UpdateOffer& offer) {
            offers << offer;
            lastVersionAtOffer << UpdaterEngine::LastUpdateVersion();
        });
    }

    void TearDown() override {
        UpdaterEngine::release();
        framework::setMessageBoxPresenter({});
        update::setOfferPresenter({});
    }

    std::optional<framework::Application> application;
    QStringList messages;
    QList<update::UpdateOffer> offers;
    QStringList lastVersionAtOffer;
};

} // namespace update_test_feeds
