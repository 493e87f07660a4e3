/*
 * Checks that horizontal, vertical and grid groups put their children at positions worked out by
 * hand. The fixture builds a group over boxes of known size, the test sets the group's options,
 * and a layout pass runs either directly through SetLayout or as part of a frame. The children's
 * screen rectangles are then turned into offsets from the group's top and compared. The
 * table-driven tests reuse one canvas, so each case destroys its group and runs a frame before the
 * next.
 */
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "support/UiTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::UI;

namespace {

class LayoutGroupTest : public UiTestSupport::UiTest {
protected:
    // A group whose rectangle is (0, 0, size) on screen, with children of the given sizes.
    template <typename G>
    G* MakeGroup(Vector2 size, const std::vector<Vector2>& childSizes, std::vector<SceneObject*>& children) {
        // Made by the first call and reused by later cases of the same test. googletest builds a
        // new fixture for each test, so it starts null there.
        if (!m_Canvas)
            m_Canvas = NewCanvas("Canvas");
        SceneObject* group = NewBox("Group", m_Canvas, {0, 0, size.x, size.y});
        children.clear();
        for (size_t i = 0; i < childSizes.size(); ++i)
            children.push_back(
                NewBox("Child" + std::to_string(i), group, {0, 0, childSizes[i].x, childSizes[i].y}));
        return group->AddComponent<G>();
    }
    // Screen rectangle of a child as (left, top-down offset, width, height) inside a group of this height.
    static Vector4 Placement(SceneObject* child, float groupTop) {
        const Rect r = RectOf(child)->ScreenRect();
        // Screen y grows upwards and the group's bottom is at 0, so groupTop is the group's
        // height. A child with y 45 and height 50 in a group 100 high has yMax 95 and so offset 5.
        return {r.x, groupTop - r.yMax(), r.width, r.height};
    }
    static void ExpectPlacements(const std::vector<SceneObject*>& children, float groupTop,
                                 const std::vector<Vector4>& expected) {
        // A fatal assertion leaves only this helper, not the calling test, but it keeps the loop
        // from indexing past the shorter list.
        ASSERT_EQ(children.size(), expected.size());
        for (size_t i = 0; i < children.size(); ++i) {
            SCOPED_TRACE(children[i]->Name());
            const Vector4 p = Placement(children[i], groupTop);
            EXPECT_NEAR(p.x, expected[i].x, 1e-2f);
            EXPECT_NEAR(p.y, expected[i].y, 1e-2f);
            EXPECT_NEAR(p.z, expected[i].z, 1e-2f);
            EXPECT_NEAR(p.w, expected[i].w, 1e-2f);
        }
    }
    SceneObject* m_Canvas = nullptr;
};

} // namespace

TEST_F(LayoutGroupTest, HorizontalGroupPlacesSizesAndAlignsItsRow) {
    struct Case {
        const char* name;
        float width;
        std::function<void(HorizontalLayoutGroup&, std::vector<SceneObject*>&)> setup;
        std::vector<Vector4> expected; // x, offset from the top, width, height
    };
    // The children are 100, 80 and 60 wide with gaps of 10, a row of 260. With sizes kept they
    // start at 10, 10 + 100 + 10 = 120 and 120 + 80 + 10 = 210.
    const std::vector<Case> cases = {
        {"upper left, sizes kept",
         400,
         [](HorizontalLayoutGroup&, std::vector<SceneObject*>&) {},
         {{10, 5, 100, 50}, {120, 5, 80, 30}, {210, 5, 60, 40}}},
        {"centred in both directions",
         400,
         [](HorizontalLayoutGroup& g, std::vector<SceneObject*>&) {
             // The left padding leaves 390 for a row of 260, so half of the spare 130 moves it to
             // 10 + 65 = 75. Vertically each child is centred by itself: the first gets 5 + (95 -
             // 50) / 2 = 27.5.
             g.SetChildAlignment(TextAnchor::MiddleCenter);
         },
         {{75, 27.5f, 100, 50}, {185, 37.5f, 80, 30}, {275, 32.5f, 60, 40}}},
        {"controlled and expanded widths share the spare room",
         400,
         [](HorizontalLayoutGroup& g, std::vector<SceneObject*>&) {
             // The spare 130 is split evenly, 43.333 on top of each preferred width: 100 becomes
             // 143.333, and the next child starts at 10 + 143.333 + 10 = 163.333.
             g.SetChildControlWidth(true);
             g.SetChildForceExpandWidth(true);
         },
         {{10, 5, 143.333f, 50}, {163.333f, 5, 123.333f, 30}, {296.667f, 5, 103.333f, 40}}},
        {"only the flexible child grows",
         400,
         [](HorizontalLayoutGroup& g, std::vector<SceneObject*>& c) {
             g.SetChildControlWidth(true);
             g.SetChildForceExpandWidth(false);
             // With forced expansion off only a flexible width claims spare room, so this child
             // takes the whole 130 and grows from 80 to 210.
             c[1]->AddComponent<LayoutElement>()->SetFlexibleWidth(1);
         },
         {{10, 5, 100, 50}, {120, 5, 210, 30}, {340, 5, 60, 40}}},
        {"short of room, sized children shrink towards their minimum",
         200,
         [](HorizontalLayoutGroup& g, std::vector<SceneObject*>& c) {
             g.SetChildControlWidth(true);
             // Padding and gaps leave 200 - 10 - 20 = 170 for widths that prefer 240 and need at
             // least 100. That is (170 - 100) / (240 - 100) = 0.5 of the way, so the children
             // without a minimum get 40 and 30.
             c[0]->AddComponent<LayoutElement>()->SetMinWidth(100);
         },
         {{10, 5, 100, 50}, {120, 5, 40, 30}, {170, 5, 30, 40}}},
        {"expanded slots keep uncontrolled sizes",
         400,
         [](HorizontalLayoutGroup& g, std::vector<SceneObject*>&) {
             // Each slot is widened by 43.333 but the child keeps its size, so the alignment
             // centres it within its own slot: 10 + 21.667 = 31.667 for the first.
             g.SetChildForceExpandWidth(true);
             g.SetChildAlignment(TextAnchor::MiddleCenter);
         },
         {{31.667f, 27.5f, 100, 50}, {185, 37.5f, 80, 30}, {318.333f, 32.5f, 60, 40}}},
        {"controlled and expanded heights fill the row",
         400,
         [](HorizontalLayoutGroup& g, std::vector<SceneObject*>&) {
             g.SetChildControlHeight(true);
             g.SetChildForceExpandHeight(true);
         },
         {{10, 5, 100, 95}, {120, 5, 80, 95}, {210, 5, 60, 95}}},
        {"controlled heights without expansion keep their preferred size",
         400,
         [](HorizontalLayoutGroup& g, std::vector<SceneObject*>& c) {
             g.SetChildControlHeight(true);
             c[0]->AddComponent<LayoutElement>()->SetPreferredHeight(70);
         },
         {{10, 5, 100, 70}, {120, 5, 80, 30}, {210, 5, 60, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SceneObject*> children;
        auto* group =
            MakeGroup<HorizontalLayoutGroup>({c.width, 100}, {{100, 50}, {80, 30}, {60, 40}}, children);
        group->SetPadding({10, 0, 5, 0});
        group->SetSpacing(10);
        group->SetChildForceExpandWidth(false);
        group->SetChildForceExpandHeight(false);
        // Runs after the common settings above, so that a case can override them.
        c.setup(*group, children);
        group->SetLayout();
        ExpectPlacements(children, 100, c.expected);
        // Laying out again changes nothing.
        group->SetLayout();
        ExpectPlacements(children, 100, c.expected);
        World().Destroy(group->GetSceneObject());
        Frame();
    }
}

TEST_F(LayoutGroupTest, VerticalGroupStacksPreferredHeightsAndFillsTheWidth) {
    std::vector<SceneObject*> children;
    auto* group = MakeGroup<VerticalLayoutGroup>({300, 300}, {{50, 10}, {50, 10}, {50, 10}}, children);
    group->SetPadding({10, 10, 10, 10});
    group->SetSpacing(5);
    group->SetChildControlWidth(true);
    group->SetChildControlHeight(true);
    group->SetChildForceExpandHeight(false);
    children[0]->AddComponent<LayoutElement>()->SetPreferredHeight(40);
    children[1]->AddComponent<LayoutElement>()->SetPreferredHeight(60);
    // Inactive children and children that ignore layout take no place.
    children[2]->SetActive(false);
    SceneObject* free = NewBox("Free", group->GetSceneObject(), {200, 200, 20, 20});
    free->AddComponent<LayoutElement>()->SetIgnoreLayout(true);

    Frame(); // root groups lay out in LateUpdate
    // The width is 300 less 20 of padding, and the second child starts at 10 + 40 + 5 = 55. The
    // free box has its top at 220, so its offset stays 300 - 220 = 80.
    ExpectPlacements({children[0], children[1], free}, 300,
                     {{10, 10, 280, 40}, {10, 55, 280, 60}, {200, 80, 20, 20}});
    EXPECT_FLOAT_EQ(group->PreferredSize(1), 10 + 40 + 5 + 60 + 10);
}

TEST_F(LayoutGroupTest, NestedGroupsAreLaidOutTopDownInOneFrame) {
    std::vector<SceneObject*> rows;
    auto* column = MakeGroup<VerticalLayoutGroup>({400, 400}, {{10, 10}, {100, 25}}, rows);
    column->SetSpacing(6);
    column->SetChildControlWidth(true);
    column->SetChildControlHeight(true);
    column->SetChildForceExpandHeight(false);
    // The first row is itself a horizontal group: the column asks it for its height.
    auto* row = rows[0]->AddComponent<HorizontalLayoutGroup>();
    row->SetPadding({0, 0, 4, 4});
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(false);
    SceneObject* a = NewBox("A", rows[0], {0, 0, 50, 30});
    SceneObject* b = NewBox("B", rows[0], {0, 0, 70, 20});

    Frame();
    // The row's height comes from its tallest child and its padding, 4 + 30 + 4 = 38, so the
    // second entry starts at 38 + 6 = 44.
    ExpectPlacements(rows, 400, {{0, 0, 400, 38}, {0, 44, 400, 25}});
    ExpectPlacements({a, b}, 400, {{0, 4, 50, 30}, {50, 4, 70, 20}});
}

TEST_F(LayoutGroupTest, GridFillsRowsOfCellsByItsConstraint) {
    struct Case {
        GridLayoutGroup::Constraint constraint;
        int count;
        TextAnchor alignment;
        int expectedColumns;
        float firstX; // left edge of the first column
    };
    // The left padding leaves 330: three cells and two gaps take 320, a fourth cell would need
    // 430. Two centred columns take 210, so half of the spare 120 shifts them to 5 + 60 = 65. Two
    // fixed rows for five cells need three columns.
    const Case cases[] = {
        {GridLayoutGroup::Constraint::Flexible, 0, TextAnchor::UpperLeft, 3, 5},
        {GridLayoutGroup::Constraint::FixedColumnCount, 2, TextAnchor::UpperLeft, 2, 5},
        {GridLayoutGroup::Constraint::FixedColumnCount, 2, TextAnchor::UpperCenter, 2, 65},
        {GridLayoutGroup::Constraint::FixedRowCount, 2, TextAnchor::UpperLeft, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.constraint) * 10 + static_cast<int>(c.alignment));
        std::vector<SceneObject*> cells;
        // The cells start at 1 x 1, so the 100 x 80 checked below has to come from the grid.
        auto* grid = MakeGroup<GridLayoutGroup>({335, 300}, std::vector<Vector2>(5, {1, 1}), cells);
        grid->SetPadding({5, 0, 5, 0});
        grid->SetCellSize({100, 80});
        grid->SetSpacing({10, 5});
        grid->SetConstraint(c.constraint);
        if (c.count > 0)
            grid->SetConstraintCount(c.count);
        grid->SetChildAlignment(c.alignment);
        grid->SetLayout();
        EXPECT_EQ(grid->ColumnCount(), c.expectedColumns);
        for (int i = 0; i < 5; ++i) {
            const int column = i % c.expectedColumns, row = i / c.expectedColumns;
            const Vector4 p = Placement(cells[static_cast<size_t>(i)], 300);
            EXPECT_NEAR(p.x, c.firstX + 110.0f * static_cast<float>(column), 1e-3f) << i;
            EXPECT_NEAR(p.y, 5 + 85.0f * static_cast<float>(row), 1e-3f) << i;
            EXPECT_NEAR(p.z, 100, 1e-3f);
            EXPECT_NEAR(p.w, 80, 1e-3f);
        }
        // Rounds up: five cells in three columns make 2 rows and a preferred height of 5 + 160 + 5
        // = 170, in two columns 3 rows and 5 + 240 + 10 = 255.
        const int rows = (5 + c.expectedColumns - 1) / c.expectedColumns;
        EXPECT_FLOAT_EQ(grid->PreferredSize(1),
                        5 + 80.0f * static_cast<float>(rows) + 5.0f * static_cast<float>(rows - 1));
        World().Destroy(grid->GetSceneObject());
        Frame();
    }
}
