#pragma once
// The game's catalogue of components, tags and singleton components, and the entity store over
// them. A type's position in its list is its bit in an entity's component or tag mask: appending
// is safe, reordering changes every mask.

#include "EntityManager.hpp"
#include "TypeList.hpp"

#include "components/AISharedDataCMP.hpp"
#include "components/AISkinCMP.hpp"
#include "components/AITag.hpp"
#include "components/AI_CMP.hpp"
#include "components/BootKickCMP.hpp"
#include "components/CameraCMP.hpp"
#include "components/CloudCMP.hpp"
#include "components/CollisionCMP.hpp"
#include "components/ControlLossCMP.hpp"
#include "components/EffectCadenceCMP.hpp"
#include "components/EnvironmentMeshCMP.hpp"
#include "components/EnvironmentProbeCMP.hpp"
#include "components/InterpolationCMP.hpp"
#include "components/ItemCMP.hpp"
#include "components/KnightCMP.hpp"
#include "components/KnightContactsCMP.hpp"
#include "components/MatchTallyCMP.hpp"
#include "components/Model3D_CMP.hpp"
#include "components/MountCMP.hpp"
#include "components/NetSharedCMP.hpp"
#include "components/OnlinePlayerTag.hpp"
#include "components/ParticleCMP.hpp"
#include "components/PlayerSharedCMP.hpp"
#include "components/PlayerTag.hpp"
#include "components/PowerupTag.hpp"
#include "components/ProjectileCMP.hpp"
#include "components/ProjectileTag.hpp"
#include "components/RagdollCMP.hpp"
#include "components/SoundCMP.hpp"
#include "components/StunCMP.hpp"
#include "components/TargetingCMP.hpp"
#include "components/TransformCMP.hpp"
#include "components/TrapCMP.hpp"
#include "components/TrapTag.hpp"

using GameComponents = vexil::TypeList<
    TransformCMP,        // 0
    AI_CMP,              // 1
    Model3D_CMP,         // 2
    SoundCMP,            // 3
    CameraCMP,           // 4
    CollisionCMP,        // 5
    KnightCMP,           // 6
    InterpolationCMP,    // 7
    ItemCMP,             // 8
    ProjectileCMP,       // 9
    TrapCMP,             // 10
    StunCMP,             // 11
    TargetingCMP,        // 12
    ControlLossCMP,      // 13
    BootKickCMP,         // 14
    EnvironmentMeshCMP,  // 15
    EnvironmentProbeCMP, // 16
    AISkinCMP,           // 17
    MountCMP,            // 18
    RagdollCMP,          // 19
    CloudCMP,            // 20
    ParticleCMP>;        // 21

using GameTags = vexil::TypeList<
    PlayerTag,       // 0
    AITag,           // 1
    OnlinePlayerTag, // 2
    PowerupTag,      // 3
    ProjectileTag,   // 4
    TrapTag>;        // 5

using GameSingletons = vexil::TypeList<
    AISharedDataCMP,   // 0
    PlayerSharedCMP,   // 1
    NetSharedCMP,      // 2
    MatchTallyCMP,     // 3
    EffectCadenceCMP,  // 4
    KnightContactsCMP>; // 5

namespace vexil {
// A scene's entity store: several megabytes, so scenes and tests keep it on the heap or embed it
// in a heap object.
using EntityManager = BasicEntityManager<GameComponents, GameTags, GameSingletons, 1024>;
} // namespace vexil
