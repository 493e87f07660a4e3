/*
 * Install creates one shared run and connects it to the application's frame signal; when OnFrame
 * returns false, the callback ends the run. Each frame updates the clear watcher first and copies
 * its time into the static run report. The bot steps next, so the progress line reads the view
 * after that step.
 */
#include "Bots/AutoPlayRun.h"

#include "Games/Scenes/RunReport.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <memory>

namespace Bots {

// The report's time is static, so it is emptied here lest an earlier run's clear show up in this
// one.
AutoPlayRun::AutoPlayRun(const Options& options) : m_Options(options) {
    Games::Scenes::RunReport::SetFirstClearSeconds(std::nullopt);
}

void AutoPlayRun::Install(Engine::Application& app, Options options) {
    // Replaces whatever the caller put in printProgress.
    options.printProgress = options.autoplay && app.Options().headless;
    auto run = std::make_shared<AutoPlayRun>(options);
    // The lambda's copy of the shared pointer keeps the run alive after Install returns.
    app.Keep(app.OnFrame().Connect([run, &app] {
        if (!run->OnFrame())
            app.EndRun();
    }));
}

bool AutoPlayRun::OnFrame() {
    m_Clears.Update();
    Games::Scenes::RunReport::SetFirstClearSeconds(m_Clears.FirstClearSeconds());
    if (m_Options.autoplay)
        m_Player.Step();
    const double now = Engine::Time::TimeSinceStart();
    if (m_Options.printProgress && now >= m_NextProgressAt) {
        PrintProgress(now);
        // A long frame prints one line, not a backlog: at 12.3 s with 5 due, the next becomes 15.
        while (m_NextProgressAt <= now)
            m_NextProgressAt += PROGRESS_SECONDS;
    }
    if (m_Options.untilClear && m_Clears.IsResultShown()) {
        Engine::Log::Info("until-clear: stage clear at {:.1f} s, the run ends",
                          *m_Clears.FirstClearSeconds());
        return false;
    }
    return true;
}

void AutoPlayRun::PrintProgress(double now) {
    const StageView& view = m_Player.View();
    if (view.Capacity() >= 0)
        Engine::Log::Info("autoplay: {}/{} objects completed, {}/{} blocks carried, {:.1f} s",
                          view.CompletedObjects(), view.TotalObjects(), view.Carried(), view.Capacity(), now);
    else
        Engine::Log::Info("autoplay: {}/{} objects completed, {} blocks carried, {:.1f} s",
                          view.CompletedObjects(), view.TotalObjects(), view.Carried(), now);
}

} // namespace Bots
