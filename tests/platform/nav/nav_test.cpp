#include <gtest/gtest.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_modifier.h"
#include "platform/nav/nav_surface.h"
#include "platform/nav/nav_system.h"
#include "support/engine_fixture.h"

namespace ps::test {
namespace {

constexpr float kCell = 2.0f;  // a build cell
constexpr float kLaneWidth = 5 * kCell;
constexpr float kLaneLength = 40.0f;

// A lane five build cells wide along z, with a row of cells across it at z = 0.
struct LaneFixture : OneSceneEngine {
    NavSystem* nav = nullptr;
    NavSurface* surface = nullptr;
    std::vector<NavModifier*> row;

    LaneFixture() {
        nav = engine.AddSystem(std::make_unique<NavSystem>(engine.GetTime()));
        surface = scene->CreateObject("lane")->AddComponent<NavSurface>();
        surface->SetGroundSize({kLaneWidth, kLaneLength});
    }
    void FillRow(float z = 0.0f) {
        for (int i = 0; i < 5; ++i) {
            GameObject* tower = scene->CreateObject("tower" + std::to_string(i));
            tower->GetTransform()->SetPosition({-kLaneWidth / 2 + kCell * (i + 0.5f), 0, z});
            auto* m = tower->AddComponent<NavModifier>();
            m->SetCenter({0, 1, 0});
            m->SetSize({kCell, 2, kCell});
            row.push_back(m);
        }
    }
    NavAgent* MakeAgent(const glm::vec3& at, float speed = 4.0f, int priority = 50) {
        GameObject* o = scene->CreateObject("unit");
        o->GetTransform()->SetPosition(at);
        auto* a = o->AddComponent<NavAgent>();
        a->SetSpeed(speed);
        a->SetRadius(0.4f);
        a->SetAvoidancePriority(priority);
        return a;
    }
};

const glm::vec3 kStart{0, 0, -18};
const glm::vec3 kGoal{0, 0, 18};

TEST(NavLane, OpenBlockedAndReopened) {
    LaneFixture f;
    ASSERT_TRUE(f.surface->BuildNavMesh());
    NavAgent* early = f.MakeAgent(kStart);
    NavPath path;
    ASSERT_TRUE(f.surface->CalculatePath(kStart, kGoal, path));
    EXPECT_EQ(path.Status(), NavPathStatus::Complete);
    EXPECT_NEAR(path.End().z, kGoal.z, 0.3f);
    EXPECT_NEAR(path.Length(), 36.0f, 0.5f);

    // A full row across the lane: the goal is cut off, the path stops before the row.
    f.FillRow();
    ASSERT_TRUE(f.surface->BuildNavMesh());
    ASSERT_TRUE(f.surface->CalculatePath(kStart, kGoal, path));
    EXPECT_EQ(path.Status(), NavPathStatus::Partial);
    EXPECT_LT(path.End().z, -kCell / 2);
    EXPECT_GT(path.End().z, -kCell / 2 - 1.0f);
    NavPath agentPath;
    ASSERT_TRUE(early->CalculatePath(kGoal, agentPath));
    EXPECT_EQ(agentPath.Status(), NavPathStatus::Partial);
    ASSERT_TRUE(early->SetPath(agentPath));
    f.engine.Tick();  // the agent now holds a polygon of this build

    // One tower gone and the surface rebuilt: the road is open again, for the early agent too.
    const auto before = f.surface->Generation();
    f.row[2]->SetEnabled(false);
    ASSERT_TRUE(f.surface->BuildNavMesh());
    EXPECT_GT(f.surface->Generation(), before);
    ASSERT_TRUE(f.surface->CalculatePath(kStart, kGoal, path));
    EXPECT_EQ(path.Status(), NavPathStatus::Complete);
    ASSERT_TRUE(early->CalculatePath(kGoal, agentPath));
    EXPECT_EQ(agentPath.Status(), NavPathStatus::Complete);
    EXPECT_NEAR(agentPath.End().z, kGoal.z, 0.3f);
    // The path crosses the row through the one-cell gap.
    const auto corners = agentPath.Corners();
    int crossings = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) {
        const glm::vec3 a = corners[i - 1], b = corners[i];
        if ((a.z < 0) == (b.z < 0)) continue;
        ++crossings;
        EXPECT_LT(std::abs(a.x + (b.x - a.x) * (0 - a.z) / (b.z - a.z)), kCell / 2);
    }
    EXPECT_EQ(crossings, 1);
    // And the agent walks it through the gap to the goal.
    ASSERT_TRUE(early->SetPath(agentPath));
    for (int i = 0; i < 60 * 12 && !early->Arrived(); ++i)
        f.engine.Tick();
    EXPECT_TRUE(early->Arrived());
    EXPECT_NEAR(glm::distance(early->GetTransform()->Position(), kGoal), 0.0f, 0.3f);
}

// The complete-road query: the very path of CalculatePath while the goal can be reached, no path
// while a row cuts it off, and the road again once a tower of the row is gone (the islands
// follow the build).
TEST(NavLane, CompletePathOnlyWhileTheGoalCanBeReached) {
    LaneFixture f;
    auto same = [](const NavPath& a, const NavPath& b) {
        if (a.Status() != b.Status() || a.CornerCount() != b.CornerCount()) return false;
        for (int i = 0; i < a.CornerCount(); ++i)
            if (a.Corners()[i] != b.Corners()[i]) return false;
        return true;
    };
    NavPath full, complete;
    ASSERT_TRUE(f.surface->BuildNavMesh());
    ASSERT_TRUE(f.surface->CalculatePath(kStart, kGoal, full));
    ASSERT_TRUE(f.surface->CalculateCompletePath(kStart, kGoal, complete));
    EXPECT_TRUE(same(full, complete));

    f.FillRow();
    ASSERT_TRUE(f.surface->BuildNavMesh());
    ASSERT_TRUE(f.surface->CalculatePath(kStart, kGoal, full));
    ASSERT_EQ(full.Status(), NavPathStatus::Partial);
    EXPECT_FALSE(f.surface->CalculateCompletePath(kStart, kGoal, complete));
    EXPECT_EQ(complete.Status(), NavPathStatus::Invalid);
    // Both sides of the row are still each reachable within.
    ASSERT_TRUE(f.surface->CalculateCompletePath(kStart, {3, 0, -10}, complete));
    EXPECT_EQ(complete.Status(), NavPathStatus::Complete);

    f.row[4]->SetEnabled(false);
    ASSERT_TRUE(f.surface->BuildNavMesh());
    ASSERT_TRUE(f.surface->CalculatePath(kStart, kGoal, full));
    ASSERT_TRUE(f.surface->CalculateCompletePath(kStart, kGoal, complete));
    EXPECT_EQ(complete.Status(), NavPathStatus::Complete);
    EXPECT_TRUE(same(full, complete));
}

// The field is cut into tiles of 32 cells (8 m): this lane's seams run along x = 3 and
// z = -12, -4, 4, 12. A row standing on a seam still closes the lane, a tower gone from it
// opens it again, and a build that changes no footprint rebuilds nothing.
TEST(NavLane, RowsAcrossTileSeamsBlockAndOnlyTheirTilesAreRebuilt) {
    LaneFixture f;
    ASSERT_TRUE(f.surface->BuildNavMesh());
    const auto allTiles = f.surface->TilesRebuilt();
    EXPECT_EQ(allTiles, 10u);
    f.FillRow(4.0f);
    ASSERT_TRUE(f.surface->BuildNavMesh());
    // Five towers along one z seam touch the two rows of tiles beside it.
    EXPECT_EQ(f.surface->TilesRebuilt() - allTiles, 4u);
    NavPath path;
    ASSERT_TRUE(f.surface->CalculatePath(kStart, kGoal, path));
    EXPECT_EQ(path.Status(), NavPathStatus::Partial);
    EXPECT_FALSE(f.surface->CalculateCompletePath(kStart, kGoal, path));

    // Nothing moved: no tile is rebuilt and every cached reference stays good.
    const auto generation = f.surface->Generation();
    const auto tiles = f.surface->TilesRebuilt();
    ASSERT_TRUE(f.surface->BuildNavMesh());
    EXPECT_EQ(f.surface->Generation(), generation);
    EXPECT_EQ(f.surface->TilesRebuilt(), tiles);

    // The tower on the x seam goes: the two tiles under it are rebuilt and the road opens.
    f.row[3]->SetEnabled(false);
    ASSERT_TRUE(f.surface->BuildNavMesh());
    EXPECT_GT(f.surface->Generation(), generation);
    EXPECT_EQ(f.surface->TilesRebuilt() - tiles, 4u);
    ASSERT_TRUE(f.surface->CalculateCompletePath(kStart, kGoal, path));
    EXPECT_EQ(path.Status(), NavPathStatus::Complete);
}

// Agents sent from all over one half to the other, through a row with gaps whose towers stand
// across seams, never step into a tower's footprint on the way.
TEST(NavLane, AgentsNeverWalkThroughTowersWhereTilesMeet) {
    LaneFixture f;
    f.FillRow(4.0f);
    f.row[1]->SetEnabled(false);
    f.row[4]->SetEnabled(false);
    ASSERT_TRUE(f.surface->BuildNavMesh());
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 12; ++i) {
        NavAgent* a = f.MakeAgent({-4.5f + 0.8f * static_cast<float>(i), 0, -16.0f + i}, 5.0f, i);
        // Goals in two rows, apart enough that no two agents jostle at the end.
        const float goalZ = i % 2 ? 15.0f : 17.0f;
        ASSERT_TRUE(a->SetDestination({4.0f - 0.7f * static_cast<float>(i), 0, goalZ}));
        agents.push_back(a);
    }
    int arrived = 0;
    for (int t = 0; t < 60 * 30; ++t) {
        f.engine.Tick();
        for (NavAgent* a : agents) {
            const glm::vec3 p = a->GetTransform()->Position();
            for (NavModifier* m : f.row) {
                if (!m->IsActiveAndEnabled()) continue;
                const glm::vec3 c = m->GetTransform()->Position();
                ASSERT_FALSE(std::abs(p.x - c.x) < kCell / 2 && std::abs(p.z - c.z) < kCell / 2)
                    << "tick " << t << " at " << p.x << " " << p.z;
            }
        }
    }
    for (NavAgent* a : agents)
        arrived += a->Arrived() ? 1 : 0;
    EXPECT_EQ(arrived, 12);
}

// Road queries from one polygon to the base share one search a build; the straight path is
// still each start point's own, and a rebuild searches afresh.
TEST(NavLane, CorridorsAreSearchedOncePerBuild) {
    LaneFixture f;
    ASSERT_TRUE(f.surface->BuildNavMesh());
    NavPath first, second;
    ASSERT_TRUE(f.surface->CalculatePath(kStart, kGoal, first));
    const auto searches = f.surface->PathSearches();
    const glm::vec3 nearby = kStart + glm::vec3(0.05f, 0.0f, 0.05f);
    ASSERT_TRUE(f.surface->CalculatePath(nearby, kGoal, second));
    EXPECT_EQ(f.surface->PathSearches(), searches);
    EXPECT_EQ(f.surface->CorridorHits(), 1u);
    EXPECT_NEAR(second.Corners()[0].x, nearby.x, 1e-4f);
    EXPECT_EQ(second.End(), first.End());

    f.FillRow();
    ASSERT_TRUE(f.surface->BuildNavMesh());
    ASSERT_TRUE(f.surface->CalculatePath(nearby, kGoal, second));
    EXPECT_EQ(f.surface->PathSearches(), searches + 1);
    EXPECT_EQ(second.Status(), NavPathStatus::Partial);
}

TEST(NavLane, AgentSentToACarvedTowerStopsAtItsEdge) {
    LaneFixture f;
    f.FillRow();
    ASSERT_TRUE(f.surface->BuildNavMesh());
    NavAgent* a = f.MakeAgent(kStart);
    const glm::vec3 tower = f.row[1]->GetTransform()->Position();
    ASSERT_TRUE(a->SetDestination(tower));
    for (int i = 0; i < 60 * 6 && !a->Arrived(); ++i)
        f.engine.Tick();
    EXPECT_TRUE(a->Arrived());
    const glm::vec3 p = a->GetTransform()->Position();
    EXPECT_LT(p.z, -kCell / 2);
    EXPECT_LT(glm::distance(p, tower), kCell / 2 + 0.6f);
}

TEST(NavLane, GoalOffTheSurfaceOrNoBuildIsInvalid) {
    LaneFixture f;
    NavPath path;
    EXPECT_FALSE(f.surface->CalculatePath(kStart, kGoal, path));
    EXPECT_EQ(path.Status(), NavPathStatus::Invalid);
    ASSERT_TRUE(f.surface->BuildNavMesh());
    EXPECT_FALSE(f.surface->CalculatePath(kStart, {50, 0, 0}, path));
    EXPECT_EQ(path.Status(), NavPathStatus::Invalid);
    EXPECT_EQ(path.CornerCount(), 0);
}

// Points on the surface, on the shared edges and corners of its polygons, beside the carved
// towers and off the lane: the surface's nearest point and polygon are Detour's own, ties
// between neighbouring polygons included.
TEST(NavLane, NearestPointsAreDetoursOwn) {
    LaneFixture f;
    f.FillRow();
    f.row[2]->SetEnabled(false);
    ASSERT_TRUE(f.surface->BuildNavMesh());
    const dtNavMesh& mesh = *f.surface->DetourMesh();
    std::vector<glm::vec3> points;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile->header) continue;
        for (int v = 0; v < tile->header->vertCount; ++v) {
            const float* p = &tile->verts[v * 3];
            points.push_back({p[0], p[1], p[2]});
            points.push_back({p[0], p[1] + 0.25f, p[2]});
        }
    }
    for (float x = -kLaneWidth / 2 - 1.0f; x <= kLaneWidth / 2 + 1.0f; x += 0.37f) {
        for (float z = -3.0f; z <= 3.0f; z += 0.29f)
            points.push_back({x, 0.0f, z});
    }
    points.push_back({0.0f, 0.0f, kLaneLength / 2 + 2.0f});
    ASSERT_GT(points.size(), 300u);
    for (const glm::vec3& p : points) {
        dtPolyRef want = 0;
        float wantAt[3] = {0, 0, 0};
        f.surface->DetourQuery()->findNearestPoly(&p.x, f.surface->DetourExtents(),
                                                  f.surface->DetourFilter(), &want, wantAt);
        glm::vec3 at(0.0f);
        NavPolyRef ref = 0;
        const bool found = f.surface->SamplePosition(p, at, &ref);
        ASSERT_EQ(found, want != 0) << p.x << " " << p.y << " " << p.z;
        if (!found) continue;
        EXPECT_EQ(ref, want) << p.x << " " << p.y << " " << p.z;
        EXPECT_EQ(at, glm::vec3(wantAt[0], wantAt[1], wantAt[2])) << p.x << " " << p.z;
    }
}

TEST(NavLane, AgentWalksThePathInTheTimeItsSpeedImplies) {
    LaneFixture f;
    f.FillRow();
    f.row[0]->SetEnabled(false);  // a detour through the gap at the side
    ASSERT_TRUE(f.surface->BuildNavMesh());
    NavAgent* a = f.MakeAgent(kStart, 4.0f);
    ASSERT_TRUE(a->SetDestination(kGoal));
    const float length = a->Path().Length();
    const int ticks = static_cast<int>(std::ceil(length / 4.0f * 60.0f));  // 60 ticks per second
    for (int i = 0; i < ticks - 3; ++i)
        f.engine.Tick();
    EXPECT_FALSE(a->Arrived());
    EXPECT_NEAR(a->RemainingDistance(), length - 4.0f * static_cast<float>(ticks - 3) / 60.0f,
                1e-3f);
    EXPECT_GT(a->GetTransform()->Forward().z, 0.9f);  // faces where it walks
    for (int i = 0; i < 3; ++i)
        f.engine.Tick();
    EXPECT_TRUE(a->Arrived());
    EXPECT_NEAR(glm::distance(a->GetTransform()->Position(), a->Path().End()), 0.0f, 1e-3f);
    // It stays at the end.
    const glm::vec3 end = a->GetTransform()->Position();
    f.engine.Tick();
    EXPECT_EQ(a->GetTransform()->Position(), end);
}

TEST(NavLane, StoppedOrDisabledAgentsStandAndTimeScaleZeroFreezes) {
    LaneFixture f;
    ASSERT_TRUE(f.surface->BuildNavMesh());
    NavAgent* a = f.MakeAgent(kStart);
    ASSERT_TRUE(a->SetDestination(kGoal));
    a->SetStopped(true);
    f.engine.Tick();
    EXPECT_LT(glm::distance(a->GetTransform()->Position(), kStart), 1e-3f);
    a->SetStopped(false);
    f.engine.GetTime().SetTimeScale(0.0f);
    f.engine.Tick();
    EXPECT_LT(glm::distance(a->GetTransform()->Position(), kStart), 1e-3f);
    f.engine.GetTime().SetTimeScale(1.0f);
    a->SetEnabled(false);
    f.engine.Tick();
    EXPECT_LT(glm::distance(a->GetTransform()->Position(), kStart), 1e-3f);
    a->SetEnabled(true);
    f.engine.Tick();
    EXPECT_GT(a->GetTransform()->Position().z, kStart.z);
}

// Agents put down on one point: the crowd parts over a few ticks, none thrown across the lane in
// one tick, and all stay on the lane.
TEST(NavLane, AStackOfAgentsPartsWithoutAnyBeingThrownFar) {
    LaneFixture f;
    ASSERT_TRUE(f.surface->BuildNavMesh());
    std::vector<NavAgent*> stack;
    for (int i = 0; i < 25; ++i)
        stack.push_back(f.MakeAgent({1.0f, 0, 4.0f}, 4.0f, 50 + i % 3));
    std::vector<glm::vec3> before(stack.size());
    float furthest = 0.0f;
    for (int tick = 0; tick < 3 * 60; ++tick) {
        for (std::size_t i = 0; i < stack.size(); ++i)
            before[i] = stack[i]->GetTransform()->Position();
        f.engine.Tick();
        for (std::size_t i = 0; i < stack.size(); ++i) {
            const glm::vec3 p = stack[i]->GetTransform()->Position();
            furthest = std::max(furthest, glm::distance(p, before[i]));
            EXPECT_LE(std::abs(p.x), kLaneWidth / 2) << tick;
        }
    }
    EXPECT_LE(furthest, stack[0]->Radius() + 1e-4f);
    // Parted: hardly any agent still has a neighbour well inside its reach.
    int crowded = 0;
    for (const NavAgent* a : stack) {
        const glm::vec3 p = a->GetTransform()->Position();
        for (const NavAgent* b : stack) {
            const glm::vec3 q = b->GetTransform()->Position();
            if (a != b && glm::distance(glm::vec2(p.x, p.z), glm::vec2(q.x, q.z)) < 0.6f) {
                ++crowded;
                break;
            }
        }
    }
    EXPECT_LE(crowded, 2);
}

// Agent `walker` crosses the spot where `stander` waits; whoever has the higher number gives way.
struct CrowdCase {
    const char* name;
    int walkerPriority;
    int standerPriority;
    bool standerPushed;
    bool walkerDeflected;
};

class NavCrowd : public ::testing::TestWithParam<CrowdCase> {};

TEST_P(NavCrowd, LowerPriorityNumberHasRightOfWay) {
    const CrowdCase& c = GetParam();
    LaneFixture f;
    ASSERT_TRUE(f.surface->BuildNavMesh());
    NavAgent* stander = f.MakeAgent({0, 0, 0}, 4.0f, c.standerPriority);
    NavAgent* walker = f.MakeAgent({0.1f, 0, -6}, 4.0f, c.walkerPriority);
    ASSERT_TRUE(walker->SetDestination({0.1f, 0, 6}));
    float closest = 1e9f, standerDrift = 0.0f, walkerDrift = 0.0f;
    for (int i = 0; i < 60 * 4; ++i) {
        f.engine.Tick();
        const glm::vec3 s = stander->GetTransform()->Position();
        const glm::vec3 w = walker->GetTransform()->Position();
        closest = std::min(closest, glm::distance(glm::vec2(s.x, s.z), glm::vec2(w.x, w.z)));
        standerDrift = std::max(standerDrift, glm::length(glm::vec2(s.x, s.z)));
        walkerDrift = std::max(walkerDrift, std::abs(w.x - 0.1f));
    }
    // They never walk through each other (radii 0.4 + 0.4).
    EXPECT_GT(closest, 0.8f - 0.02f);
    EXPECT_EQ(standerDrift > 0.2f, c.standerPushed) << standerDrift;
    EXPECT_EQ(walkerDrift > 0.2f, c.walkerDeflected) << walkerDrift;
    EXPECT_TRUE(walker->Arrived());
}

INSTANTIATE_TEST_SUITE_P(Nav, NavCrowd,
                         ::testing::Values(CrowdCase{"StanderHasRightOfWay", 60, 10, false, true},
                                           CrowdCase{"WalkerHasRightOfWay", 10, 60, true, false},
                                           CrowdCase{"EqualPrioritiesShare", 50, 50, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ps::test
