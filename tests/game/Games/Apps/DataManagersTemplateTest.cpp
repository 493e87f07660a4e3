/*
 * Instantiates the shipped DataManagers template in a test world and checks that it brings up the
 * three managers in a persistent scene without a log line. It then starts AppInitializer and
 * alternates its Update with world frames until it reports itself initialized, after which
 * ObjectTable must hold rows. The fixture uses a temporary directory as the persistent data path.
 */
#include "Games/Apps/AppInitializer.h"
#include "Games/DataTables/ObjectTable.h"
#include "Games/Saves/SaveDataManager.h"
#include "Libraries/Files/ResourcesManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Template.h"
#include "support/TempAssets.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;
using Games::Apps::AppInitializer;
using Games::DataTables::ObjectTable;
using Games::Saves::SaveDataManager;
using Libraries::Files::ResourcesManager;

namespace {

class DataManagersTemplateTest : public TestSupport::WorldTest {
protected:
    DataManagersTemplateTest() {
        // The singleton is reset before and after the test, so no initialized state passes from
        // one test to another.
        AppInitializer::ResetInstance();
        Paths::SetPersistentDataPath(m_Data.Path());
    }
    ~DataManagersTemplateTest() override {
        AppInitializer::ResetInstance();
        Paths::SetPersistentDataPath({});
    }
    TestSupport::TempDir m_Data;
};

} // namespace

TEST_F(DataManagersTemplateTest, CarriesTheManagersForTheWholeRunAndInitializes) {
    LogCapture log;
    std::shared_ptr<Template> managers = Template::LoadAsset("Templates/Managers/DataManagers");
    ASSERT_NE(managers, nullptr);
    Instantiate(*managers);
    // The streamed front() is evaluated on failure only, so it is not called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;

    ASSERT_NE(ResourcesManager::Instance(), nullptr);
    ASSERT_NE(SaveDataManager::Instance(), nullptr);
    ASSERT_NE(ObjectTable::Instance(), nullptr);
    EXPECT_TRUE(ResourcesManager::Instance()->GetSceneObject()->GetScene()->IsPersistent());
    EXPECT_TRUE(SaveDataManager::Instance()->GetSceneObject()->GetScene()->IsPersistent());
    EXPECT_TRUE(ObjectTable::Instance()->GetSceneObject()->GetScene()->IsPersistent());

    // The shipped table, read through the managers as the first scene would.
    AppInitializer::Instance().Init();
    // Ten rounds bound the wait, so an initialization that stalls fails the check below and does
    // not hang the run.
    for (int i = 0; i < 10 && !AppInitializer::Instance().IsInitialized(); ++i) {
        AppInitializer::Instance().Update();
        Frame();
    }
    EXPECT_TRUE(AppInitializer::Instance().IsInitialized());
    ASSERT_NE(ObjectTable::Instance()->Elements(), nullptr);
    EXPECT_FALSE(ObjectTable::Instance()->Elements()->empty());
    EXPECT_TRUE(log.Lines().empty());
}
