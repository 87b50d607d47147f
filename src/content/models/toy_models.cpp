/*
 * Builds the food units, the kitchen-tool towers and the castles out of scaled primitive meshes.
 * BuildUnit and BuildTower match a kind by name, call that kind's builder and return false, with
 * nothing added, when there is no match. A unit gets its body and face first, then the feet and
 * side mark shared by all units. A tower gets its pedestal first, then its tool, which from stage
 * 2 hangs from a raised pivot so the tool builders use the same coordinates at every stage. Models
 * stand on y = 0, the foods face +z, and the sides differ in shape as well as colour.
 */
#include "content/models/toy_models.h"

#include <cmath>

#include "content/palette.h"
#include "platform/math/det_math.h"

namespace ps::models {

namespace {

using glm::vec3;
using glm::vec4;

using palette::kCoral;
using palette::kInk;
using palette::kTeal;
const vec4 kCream{0.97f, 0.96f, 0.93f, 1.0f};
const vec4 kSteel{0.78f, 0.8f, 0.84f, 1.0f};
const vec4 kIron{0.25f, 0.26f, 0.29f, 1.0f};
const vec4 kWood{0.62f, 0.4f, 0.22f, 1.0f};
const vec4 kCheek{1.0f, 0.55f, 0.55f, 1.0f};

// Two eyes with pupils and a smile on the front (+z) of a food, centred at `at`.
void Face(ModelBuilder& b, vec3 at, float size) {
    MeshCache& m = b.Meshes();
    for (float side : {-1.0f, 1.0f}) {
        const vec3 eye = at + vec3(side * 0.13f * size, 0.06f * size, 0.0f);
        b.Part("Eye", m.Sphere(), kCream, eye, vec3(0.17f * size));
        // The pupil is pushed forward because, sharing the eye's centre, the smaller sphere would
        // be hidden inside the larger one.
        b.Part("Pupil", m.Sphere(), kInk, eye + vec3(0.0f, 0.0f, 0.07f * size), vec3(0.09f * size));
        b.Part("Cheek", m.Sphere(), kCheek, at + vec3(side * 0.22f * size, -0.08f * size, -0.02f),
               vec3(0.09f * size, 0.06f * size, 0.04f * size));
    }
    // A torus lies flat unless turned, as the player's badge does on the ground; 90 degrees about
    // x stands it up to face forward.
    b.Part("Smile", m.Torus(0.4f, 0.09f), kInk, at + vec3(0.0f, -0.08f * size, 0.0f),
           vec3(0.16f * size), vec3(90.0f, 0.0f, 0.0f));
}

// Little feet, and the side's mark: a round teal badge or a pointed coral flag overhead.
void FeetAndMark(ModelBuilder& b, Side side, float headHeight) {
    MeshCache& m = b.Meshes();
    for (float x : {-0.16f, 0.16f}) {
        b.Part("Foot", m.Sphere(), kInk, vec3(x, 0.05f, 0.05f), vec3(0.18f, 0.1f, 0.24f));
    }
    if (side == Side::Player) {
        b.Part("Badge", m.Torus(0.38f, 0.12f), kTeal, vec3(0.0f, 0.03f, 0.0f), vec3(0.9f));
    } else {
        // Turned over, the cone points down at the unit. It is 0.34 tall and centred 0.3 above the
        // head height, so its tip hangs 0.13 above that height.
        b.Part("Marker", m.Cone(), kCoral, vec3(0.0f, headHeight + 0.3f, 0.0f),
               vec3(0.24f, 0.34f, 0.24f), vec3(180.0f, 0.0f, 0.0f));
        // A pointed ground mark too, so the side shows from above without the colour.
        for (float a : {0.0f, 90.0f, 180.0f, 270.0f}) {
            // The same angle places the spike and turns it, so each lies flat and points away from
            // the unit: at 90 degrees it sits on the +x side.
            const vec3 dir(std::sin(glm::radians(a)), 0.0f, std::cos(glm::radians(a)));
            b.Part("Spike", m.Cone(), kCoral, dir * 0.42f + vec3(0.0f, 0.03f, 0.0f),
                   vec3(0.12f, 0.2f, 0.12f), vec3(90.0f, a, 0.0f));
        }
    }
}

void Cheese(ModelBuilder& b) {
    MeshCache& m = b.Meshes();
    const vec4 yellow{1.0f, 0.82f, 0.25f, 1.0f}, hole{0.88f, 0.66f, 0.14f, 1.0f};
    // The wedge's tall face turned to the front carries the face.
    b.Part("Body", m.Wedge(), yellow, vec3(0.0f, 0.42f, 0.0f), vec3(0.8f, 0.7f, 0.7f),
           vec3(0.0f, 180.0f, 0.0f));
    // Each hole is a sphere flattened to 0.05 along the axis it faces: x on the two sides, y on
    // the slope. The side holes sit at 0.41, just past the wedge's half width of 0.4, so they
    // break the surface.
    b.Part("Hole", m.Sphere(), hole, vec3(-0.41f, 0.3f, 0.12f), vec3(0.05f, 0.16f, 0.16f));
    b.Part("Hole", m.Sphere(), hole, vec3(0.41f, 0.5f, 0.2f), vec3(0.05f, 0.12f, 0.12f));
    b.Part("Hole", m.Sphere(), hole, vec3(0.0f, 0.62f, -0.05f), vec3(0.14f, 0.05f, 0.14f));
    Face(b, vec3(0.0f, 0.45f, 0.36f), 1.0f);
}

void Cucumber(ModelBuilder& b) {
    MeshCache& m = b.Meshes();
    const vec4 green{0.3f, 0.62f, 0.25f, 1.0f}, stripe{0.45f, 0.75f, 0.35f, 1.0f};
    b.Part("Body", m.Capsule(0.25f, 1.0f), green, vec3(0.0f, 0.55f, 0.0f), vec3(1.0f));
    // The angles are measured from +z, and none is near 0, which keeps the front free for the
    // face.
    for (float a : {-50.0f, 50.0f, 180.0f}) {
        const vec3 dir(detmath::Sin(glm::radians(a)), 0.0f, detmath::Cos(glm::radians(a)));
        b.Part("Stripe", m.Capsule(0.25f, 1.0f), stripe, vec3(0.0f, 0.55f, 0.0f) + dir * 0.2f,
               vec3(0.2f, 0.8f, 0.2f));
    }
    Face(b, vec3(0.0f, 0.72f, 0.24f), 0.9f);
}

void Egg(ModelBuilder& b) {
    MeshCache& m = b.Meshes();
    b.Part("Body", m.Sphere(), vec4(1.0f, 0.97f, 0.88f, 1.0f), vec3(0.0f, 0.47f, 0.0f),
           vec3(0.62f, 0.82f, 0.62f));
    // The face is centred at z = 0.29, a little inside the egg's half depth of 0.31, so the eyes
    // bulge out of the shell instead of floating in front of it.
    Face(b, vec3(0.0f, 0.5f, 0.29f), 1.0f);
}

void Grape(ModelBuilder& b) {
    MeshCache& m = b.Meshes();
    const vec4 purple{0.52f, 0.3f, 0.62f, 1.0f};
    // The last berry backs the face: its centre at z = 0.1 plus its radius of 0.17 reaches 0.27,
    // the depth passed to Face below. Move one and the other has to follow.
    const vec3 berries[] = {{-0.17f, 0.62f, 0.0f},  {0.17f, 0.62f, 0.0f},  {0.0f, 0.62f, -0.17f},
                            {-0.1f, 0.36f, -0.05f}, {0.1f, 0.36f, -0.05f}, {0.0f, 0.82f, -0.05f},
                            {0.0f, 0.5f, 0.1f}};
    for (const vec3& p : berries)
        b.Part("Berry", m.Sphere(), purple, p, vec3(0.34f));
    b.Part("Stem", m.Cylinder(), vec4(0.45f, 0.32f, 0.16f, 1.0f), vec3(0.0f, 1.02f, -0.05f),
           vec3(0.05f, 0.16f, 0.05f), vec3(0.0f, 0.0f, 15.0f));
    b.Part("Leaf", m.Sphere(), vec4(0.35f, 0.65f, 0.25f, 1.0f), vec3(0.1f, 1.05f, -0.05f),
           vec3(0.2f, 0.04f, 0.12f), vec3(0.0f, 0.0f, -20.0f));
    Face(b, vec3(0.0f, 0.52f, 0.27f), 0.8f);
}

void Sausage(ModelBuilder& b) {
    MeshCache& m = b.Meshes();
    const vec4 meat{0.72f, 0.33f, 0.24f, 1.0f}, tie{0.95f, 0.88f, 0.75f, 1.0f};
    b.Part("Body", m.Capsule(0.28f, 1.1f), meat, vec3(0.0f, 0.6f, 0.0f), vec3(1.0f));
    b.Part("Tie", m.Torus(0.4f, 0.15f), tie, vec3(0.0f, 1.17f, 0.0f), vec3(0.14f));
    b.Part("Shine", m.Capsule(0.28f, 1.1f), vec4(0.85f, 0.5f, 0.42f, 1.0f),
           vec3(-0.12f, 0.72f, 0.14f), vec3(0.18f, 0.45f, 0.18f));
    Face(b, vec3(0.0f, 0.7f, 0.27f), 1.0f);
}

void Steak(ModelBuilder& b) {
    MeshCache& m = b.Meshes();
    const vec4 meat{0.66f, 0.16f, 0.16f, 1.0f}, fat{0.98f, 0.9f, 0.85f, 1.0f};
    // The fat is 0.1 wider and taller than the meat but thinner and set back. Its front lies at z
    // = 0.11 and the meat's at 0.15, so it shows as a pale rim around the meat.
    b.Part("Fat", m.RoundedBox(vec3(0.84f, 0.9f, 0.26f), 0.12f), fat, vec3(0.0f, 0.5f, -0.02f));
    b.Part("Body", m.RoundedBox(vec3(0.74f, 0.8f, 0.3f), 0.12f), meat, vec3(0.0f, 0.5f, 0.0f));
    b.Part("Bone", m.Cylinder(), kCream, vec3(0.3f, 0.55f, 0.17f), vec3(0.09f, 0.5f, 0.04f),
           vec3(0.0f, 0.0f, -20.0f));
    Face(b, vec3(-0.05f, 0.55f, 0.16f), 0.95f);
}

void Tomato(ModelBuilder& b) {
    MeshCache& m = b.Meshes();
    const vec4 red{0.92f, 0.2f, 0.16f, 1.0f}, leaf{0.24f, 0.6f, 0.22f, 1.0f};
    b.Part("Body", m.Sphere(), red, vec3(0.0f, 0.42f, 0.0f), vec3(0.8f, 0.7f, 0.8f));
    for (int i = 0; i < 5; ++i) {
        // Five leaves 72 degrees apart close the circle. Each is longest along z and is turned by
        // the angle that places it, so it points outward from the stem.
        const float a = 72.0f * static_cast<float>(i);
        const vec3 dir(detmath::Sin(glm::radians(a)), 0.0f, detmath::Cos(glm::radians(a)));
        b.Part("Leaf", m.Sphere(), leaf, vec3(0.0f, 0.78f, 0.0f) + dir * 0.12f,
               vec3(0.09f, 0.03f, 0.22f), vec3(0.0f, a, 0.0f));
    }
    b.Part("Stem", m.Cylinder(), leaf, vec3(0.0f, 0.84f, 0.0f), vec3(0.05f, 0.12f, 0.05f));
    Face(b, vec3(0.0f, 0.42f, 0.38f), 1.0f);
}

const vec4 kBrass{1.0f, 0.76f, 0.2f, 1.0f};

// How high the tool stands at each stage: later stages sit on a taller plinth.
constexpr float kLift[4] = {0.0f, 0.0f, 0.2f, 0.36f};

// A round pedestal in the side's colour; the opponent's has pointed pennants. From stage 2 it
// stands on a white plinth ringed with studs (round for the player, pointed for the opponent);
// stage 3 adds gold trim and taller pennants.
void Pedestal(ModelBuilder& b, Side side, int stage) {
    MeshCache& m = b.Meshes();
    // The stage is used as an index without a check here; BuildTower refuses values outside its
    // range first. Entry 0 is a filler, so that stage 1 reads entry 1.
    const float lift = kLift[stage];
    if (stage >= 2) {
        b.Part("Plinth", m.Cylinder(), kCream, vec3(0.0f, lift * 0.5f, 0.0f),
               vec3(1.36f, lift, 1.36f));
        for (int i = 0; i < 6; ++i) {
            // Six studs stand 60 degrees apart, starting at 30. At 0.66 from the centre they are
            // just inside the plinth's radius of 0.68, so about half of each sticks out. The first
            // is at x = 0.33, z = 0.57.
            const float a = glm::radians(60.0f * static_cast<float>(i) + 30.0f);
            const vec3 at(0.66f * detmath::Sin(a), lift * 0.5f, 0.66f * detmath::Cos(a));
            const vec4 stud = stage == 3 ? kBrass : SideColor(side);
            if (side == Side::Player) {
                b.Part("Stud", m.Sphere(), stud, at, vec3(0.14f));
            } else {
                b.Part("Stud", m.Cone(), stud, at + vec3(0.0f, 0.02f, 0.0f),
                       vec3(0.12f, 0.16f, 0.12f));
            }
        }
    }
    // The pedestal is 0.2 high and centred 0.1 above `lift`, so it rests on the plinth, or on the
    // ground at stage 1 where `lift` is 0.
    b.Part("Pedestal", m.Cylinder(), SideColor(side), vec3(0.0f, lift + 0.1f, 0.0f),
           vec3(1.3f, 0.2f, 1.3f));
    b.Part("PedestalTop", m.Cylinder(), kCream, vec3(0.0f, lift + 0.21f, 0.0f),
           vec3(1.1f, 0.04f, 1.1f));
    if (stage == 3) {
        b.Part("Trim", m.Torus(0.45f, 0.04f), kBrass, vec3(0.0f, lift + 0.2f, 0.0f), vec3(1.42f));
    }
    if (side == Side::Opponent) {
        // Half the height is added to the centre below, so the foot stays on top of the pedestal
        // whatever the height. At stage 3 the pennant runs from 0.56 to 1.26.
        const float tall = stage == 3 ? 0.7f : 0.5f;
        for (float x : {-0.62f, 0.62f}) {
            b.Part("Pennant", m.Cone(), stage == 3 ? kBrass : kCoral,
                   vec3(x, lift + 0.2f + tall * 0.5f, 0.0f), vec3(0.14f, tall, 0.14f));
        }
    }
}

// One cleaver on a pivot leaning by `lean` degrees; `flip` mirrors it so two can cross.
void Cleaver(ModelBuilder& b, float lean, float flip, int stage) {
    MeshCache& m = b.Meshes();
    // All the parts hang from this pivot, and the handle's lower end is at its origin. The lean
    // therefore swings the whole cleaver about the foot of the handle.
    GameObject* tool = b.Pivot("Cleaver", vec3(0.0f, 0.25f, 0.0f));
    tool->GetTransform()->SetLocalRotation(EulerDegrees(vec3(0.0f, 0.0f, lean)));
    const vec4 edge = stage == 3 ? kBrass : vec4(0.93f, 0.95f, 0.97f, 1.0f);
    b.Part("Handle", m.Cylinder(), kWood, vec3(0.0f, 0.45f, 0.0f), vec3(0.13f, 0.9f, 0.13f),
           vec3(0.0f), tool);
    // `flip` only moves the blade and its edge to the other side; both shapes are symmetric, so
    // nothing has to be scaled by -1. The plain scale and rotation are written out to reach the
    // last argument, the parent.
    b.Part("Blade", m.RoundedBox(vec3(0.75f, 0.6f, 0.08f), 0.05f), kSteel,
           vec3(0.28f * flip, 1.12f, 0.0f), vec3(1.0f), vec3(0.0f), tool);
    b.Part("Edge", m.Box(), edge, vec3(0.28f * flip, 0.81f, 0.0f), vec3(0.76f, 0.05f, 0.05f),
           vec3(0.0f), tool);
    b.Part("Rivet", m.Sphere(), stage == 3 ? kBrass : kIron, vec3(0.0f, 1.2f, 0.05f), vec3(0.09f),
           vec3(0.0f), tool);
    if (stage == 3) {
        b.Part("Collar", m.Torus(0.4f, 0.08f), kBrass, vec3(0.0f, 0.1f, 0.0f), vec3(0.22f),
               vec3(0.0f), tool);
    }
}

// One cleaver; two crossed from stage 2, gilded at stage 3 with a gold knob between them.
void Axe(ModelBuilder& b, int stage) {
    if (stage == 1) {
        Cleaver(b, -12.0f, 1.0f, stage);
        return;
    }
    // Both cleavers turn about the same point, and each has its blade on the side it leans
    // towards, so the blades spread outward rather than run into each other.
    Cleaver(b, -15.0f, 1.0f, stage);
    Cleaver(b, 15.0f, -1.0f, stage);
    // The knob sits just above the shared pivot and covers the place where the two handles run
    // through each other.
    b.Part("Knot", b.Meshes().Sphere(), stage == 3 ? kBrass : kSteel, vec3(0.0f, 0.35f, 0.05f),
           vec3(0.26f));
}

// From stage 2 sausages sizzle on the bars and a chimney puffs at the back; stage 3 adds gold
// handles and a gold chimney cap.
void Grill(ModelBuilder& b, int stage) {
    MeshCache& m = b.Meshes();
    // The extra leg length also raises everything above the legs, through `y`. The leg centres go
    // up by only half of it, so the feet stay at 0.2: 0.45 - 0.25 at stage 1 and 0.51 - 0.31
    // later.
    const float legs = stage == 1 ? 0.0f : 0.12f;
    for (float x : {-0.35f, 0.35f}) {
        for (float z : {-0.25f, 0.25f}) {
            b.Part("Leg", m.Cylinder(), kIron, vec3(x, 0.45f + legs * 0.5f, z),
                   vec3(0.07f, 0.5f + legs, 0.07f));
        }
    }
    const float y = legs;
    b.Part("Basin", m.RoundedBox(vec3(1.0f, 0.35f, 0.75f), 0.12f), kIron,
           vec3(0.0f, 0.8f + y, 0.0f));
    // Part takes no glow setting, so it is set afterwards on the material of the part just
    // returned.
    b.Part("Coals", m.RoundedBox(vec3(0.85f, 0.08f, 0.6f), 0.03f), vec4(1.0f, 0.45f, 0.1f, 1.0f),
           vec3(0.0f, 0.96f + y, 0.0f))
        ->GetMaterial()
        .emission = 0.7f;
    for (int i = 0; i < 5; ++i) {
        // Cylinders stand upright by default; turned 90 degrees about x, the bars run front to
        // back. Their x goes from -0.36 to 0.36 in steps of 0.18.
        b.Part("Bar", m.Cylinder(), stage == 3 ? kBrass : kSteel,
               vec3(-0.36f + 0.18f * i, 1.02f + y, 0.0f), vec3(0.04f, 0.76f, 0.04f),
               vec3(90.0f, 0.0f, 0.0f));
    }
    if (stage == 1) return;
    const vec4 meat{0.72f, 0.33f, 0.24f, 1.0f};
    for (float x : {-0.2f, 0.2f}) {
        b.Part("Sausage", m.Capsule(0.28f, 1.1f), meat, vec3(x, 1.1f + y, 0.0f),
               vec3(0.45f, 0.5f, 0.45f), vec3(90.0f, 0.0f, 0.0f));
    }
    b.Part("Chimney", m.Cylinder(), kIron, vec3(0.32f, 1.3f + y, -0.3f), vec3(0.14f, 0.6f, 0.14f));
    if (stage == 3) {
        b.Part("Cap", m.Cone(), kBrass, vec3(0.32f, 1.7f + y, -0.3f), vec3(0.26f, 0.2f, 0.26f));
        for (float x : {-0.6f, 0.6f}) {
            b.Part("Grip", m.Torus(0.4f, 0.08f), kBrass, vec3(x, 0.85f + y, 0.0f), vec3(0.3f),
                   vec3(90.0f, 0.0f, 0.0f));
        }
    }
}

// Five plates, seven from stage 2; stage 3 rims them in gold and crowns the stack with a dome.
void Plate(ModelBuilder& b, int stage) {
    MeshCache& m = b.Meshes();
    const vec4 rim = stage == 3 ? kBrass : vec4(0.45f, 0.7f, 0.85f, 1.0f);
    const int count = stage == 1 ? 5 : 7;
    for (int i = 0; i < count; ++i) {
        const float y = 0.3f + 0.11f * i;
        // Odd and even plates are shifted in opposite directions, so the stack looks piled by
        // hand.
        const float dx = (i % 2 ? 0.04f : -0.03f);
        b.Part("Plate", m.Cylinder(), kCream, vec3(dx, y, 0.0f), vec3(0.95f, 0.06f, 0.95f));
        b.Part("Rim", m.Torus(0.45f, 0.04f), rim, vec3(dx, y + 0.03f, 0.0f), vec3(1.0f));
    }
    // The top rises by 0.11, one plate's spacing, for each plate beyond five: 0.89 for five plates
    // and 1.11 for seven. A change to the spacing in the loop has to be made here too.
    const float top = 0.89f + 0.11f * (count - 5);
    b.Part("Top", m.Cylinder(), vec4(0.95f, 0.9f, 0.8f, 1.0f), vec3(0.0f, top, 0.0f),
           vec3(0.5f, 0.02f, 0.5f));
    if (stage == 3) {
        // This is a whole sphere centred on the top of the stack. Its lower half sinks among the
        // plates and the upper half, 0.25 high, forms the dome; the knob at 0.27 sits on its
        // crown.
        b.Part("Dome", m.Sphere(), kSteel, vec3(0.0f, top, 0.0f), vec3(0.7f, 0.5f, 0.7f));
        b.Part("Knob", m.Sphere(), kBrass, vec3(0.0f, top + 0.27f, 0.0f), vec3(0.16f));
    }
}

// Three skewers in a cup; five from stage 2 in a taller cup; stage 3 gilds the cup's band and
// tips every skewer with gold.
void Stick(ModelBuilder& b, int stage) {
    MeshCache& m = b.Meshes();
    // One number serves as both the cup's centre height and its length, so the cup runs from half
    // of it to one and a half times it. That is why the band at `cup * 1.5` lies on the rim.
    const float cup = stage == 1 ? 0.45f : 0.55f;
    b.Part("Cup", m.Cylinder(), vec4(0.88f, 0.76f, 0.55f, 1.0f), vec3(0.0f, cup, 0.0f),
           vec3(0.55f, cup, 0.55f));
    if (stage >= 2) {
        b.Part("Band", m.Torus(0.4f, 0.08f), stage == 3 ? kBrass : vec4(0.4f, 0.7f, 0.3f, 1.0f),
               vec3(0.0f, cup * 1.5f, 0.0f), vec3(0.62f));
    }
    const vec4 bits[] = {
        {0.92f, 0.25f, 0.2f, 1.0f}, {0.98f, 0.85f, 0.3f, 1.0f}, {0.4f, 0.7f, 0.3f, 1.0f}};
    // The count has to match the lean table used with it: three entries at stage 1, five later.
    const int sticks = stage == 1 ? 3 : 5;
    const float lean1[3] = {-14.0f, 0.0f, 14.0f};
    const float lean2[5] = {-20.0f, -10.0f, 0.0f, 10.0f, 20.0f};
    for (int s = 0; s < sticks; ++s) {
        // The skewers start higher in the taller cup: 0.5 at stage 1 and 0.7 after that.
        GameObject* stick = b.Pivot("Skewer", vec3(0.0f, 0.5f + (cup - 0.45f) * 2.0f, 0.0f));
        const float lean = stage == 1 ? lean1[s] : lean2[s];
        const float turn = stage == 1 ? 40.0f * s : 72.0f * s;
        stick->GetTransform()->SetLocalRotation(EulerDegrees(vec3(0.0f, turn, lean)));
        b.Part("Stick", m.Cylinder(), kWood, vec3(0.0f, 0.65f, 0.0f), vec3(0.05f, 1.3f, 0.05f),
               vec3(0.0f), stick);
        for (int k = 0; k < 3; ++k) {
            // The middle bite is a rounded cube between two balls, so it is the one on which the
            // 30 degree turn shows. Adding `s` shifts the colours: the first skewer takes colours
            // 0, 1, 2 and the second 1, 2, 0.
            b.Part("Bite", k == 1 ? m.RoundedBox(vec3(1.0f), 0.3f) : m.Sphere(), bits[(s + k) % 3],
                   vec3(0.0f, 0.55f + 0.22f * k, 0.0f), vec3(0.2f), vec3(0.0f, 30.0f * k, 0.0f),
                   stick);
        }
        if (stage == 3) {
            // The stick ends at 1.3 above its pivot, so a ball centred at 1.32 caps it.
            b.Part("Tip", m.Sphere(), kBrass, vec3(0.0f, 1.32f, 0.0f), vec3(0.1f), vec3(0.0f),
                   stick);
        }
    }
}

// From stage 2 a loop handle opposite the long one and a ring of flames; stage 3 gilds the rim
// and the handles and sends up steam.
void Wok(ModelBuilder& b, int stage) {
    MeshCache& m = b.Meshes();
    const vec4 flame{1.0f, 0.55f, 0.15f, 1.0f};
    b.Part("Stand", m.Torus(0.4f, 0.08f), kIron, vec3(0.0f, 0.3f, 0.0f), vec3(0.9f));
    b.Part("Bowl", m.Sphere(), kIron, vec3(0.0f, 0.58f, 0.0f), vec3(1.2f, 0.5f, 1.2f));
    b.Part("Rim", m.Torus(0.45f, 0.05f), stage == 3 ? kBrass : vec4(0.35f, 0.36f, 0.4f, 1.0f),
           vec3(0.0f, 0.78f, 0.0f), vec3(1.18f));
    // The bowl is a full flattened sphere, not a hollow shell, so the food has to rise above it to
    // be seen: its top is at 0.87 and the bowl's at 0.83.
    b.Part("Food", m.Sphere(), vec4(0.98f, 0.6f, 0.2f, 1.0f), vec3(0.0f, 0.8f, 0.0f),
           vec3(0.8f, 0.14f, 0.8f));
    b.Part("Handle", m.Cylinder(), kWood, vec3(0.85f, 0.86f, 0.0f), vec3(0.1f, 0.6f, 0.1f),
           vec3(0.0f, 0.0f, 75.0f));
    b.Part("Flame", m.Cone(), flame, vec3(0.0f, 0.3f, 0.0f), vec3(0.35f, 0.3f, 0.35f))
        ->GetMaterial()
        .emission = 0.8f;
    if (stage == 1) return;
    b.Part("Loop", m.Torus(0.4f, 0.08f), stage == 3 ? kBrass : kIron, vec3(-0.7f, 0.8f, 0.0f),
           vec3(0.35f), vec3(90.0f, 0.0f, 0.0f));
    // Three smaller flames stand 120 degrees apart around the middle one, which is there from
    // stage 1.
    for (int i = 0; i < 3; ++i) {
        const float a = glm::radians(120.0f * static_cast<float>(i));
        b.Part("Flame", m.Cone(), flame,
               vec3(0.24f * detmath::Sin(a), 0.26f, 0.24f * detmath::Cos(a)),
               vec3(0.2f, 0.26f, 0.2f))
            ->GetMaterial()
            .emission = 0.8f;
    }
    if (stage == 3) {
        b.Part("HandleCap", m.Sphere(), kBrass, vec3(1.14f, 0.94f, 0.0f), vec3(0.16f));
        const vec3 puffs[] = {{-0.15f, 1.05f, 0.1f}, {0.12f, 1.25f, -0.05f}, {-0.05f, 1.45f, 0.0f}};
        for (const vec3& p : puffs) {
            b.Part("Steam", m.Sphere(), vec4(1.0f), p, vec3(0.22f));
        }
    }
}

}  // namespace

glm::vec4 SideColor(Side side) {
    return side == Side::Player ? kTeal : kCoral;
}

int TowerStageFor(int mergeLevel, int levelFirst, int levelSecond) {
    // The higher threshold has to be tested first, or no tower would get past stage 2. With
    // thresholds 3 and 6, merge level 2 gives stage 1, levels 3 to 5 give stage 2, and 6 or more
    // gives stage 3.
    if (mergeLevel >= levelSecond) return 3;
    if (mergeLevel >= levelFirst) return 2;
    return 1;
}

bool BuildTower(ModelBuilder& b, std::string_view kind, Side side, int stage) {
    void (*build)(ModelBuilder&, int) = kind == "Axe"     ? Axe
                                        : kind == "Grill" ? Grill
                                        : kind == "Plate" ? Plate
                                        : kind == "Stick" ? Stick
                                        : kind == "Wok"   ? Wok
                                                          : nullptr;
    // Both checks come before anything is added, so a false result leaves the builder as it was.
    // The lift table and the tool builders know stages 1 to 3; raising kTowerStages means
    // extending them too.
    if (!build || stage < 1 || stage > kTowerStages) return false;
    Pedestal(b, side, stage);
    if (stage == 1) {
        build(b, stage);
    } else {
        // The tool stands on top of the plinth.
        ModelBuilder raised(b.Meshes(), b.Pivot("Raised", vec3(0.0f, kLift[stage], 0.0f)));
        build(raised, stage);
    }
    return true;
}

bool BuildUnit(ModelBuilder& b, std::string_view kind, Side side) {
    struct Entry {
        std::string_view name;
        void (*build)(ModelBuilder&);
        // The height from which the opponent's marker is hung, set by hand to reach the top of
        // each model. The steak ends at 0.5 + 0.45 = 0.95 and the tomato's stem at 0.9. A taller
        // body needs a larger value, or the marker sinks into it.
        float head;
    };
    static constexpr Entry kUnits[] = {{"Cheese", Cheese, 0.8f},   {"Cucumber", Cucumber, 1.1f},
                                       {"Egg", Egg, 0.9f},         {"Grape", Grape, 1.1f},
                                       {"Sausage", Sausage, 1.2f}, {"Steak", Steak, 0.95f},
                                       {"Tomato", Tomato, 0.9f}};
    for (const Entry& e : kUnits) {
        // The name has to match exactly, including upper and lower case.
        if (e.name != kind) continue;
        e.build(b);
        FeetAndMark(b, side, e.head);
        return true;
    }
    return false;
}

// Built around x = z = 0 with its foot at y = 0, at fixed dimensions; the caller positions and
// scales the object that holds it.
void BuildCastle(ModelBuilder& b, Side side) {
    MeshCache& m = b.Meshes();
    const vec4 stone{0.93f, 0.86f, 0.74f, 1.0f}, roof = SideColor(side);
    b.Part("Keep", m.RoundedBox(vec3(3.6f, 2.4f, 2.0f), 0.25f), stone, vec3(0.0f, 1.2f, 0.0f));
    b.Part("Gate", m.RoundedBox(vec3(1.0f, 1.3f, 0.2f), 0.45f), vec4(0.4f, 0.26f, 0.16f, 1.0f),
           vec3(0.0f, 0.6f, side == Side::Player ? 1.0f : -1.0f));
    for (float x : {-2.1f, 2.1f}) {
        // The pieces stack by their centres: the tower ends at 3.2, where the roof begins, and the
        // roof's tip is at 4.3. The pole starts at 4.2, slightly inside the tip, so no gap shows.
        b.Part("Tower", m.Cylinder(), stone, vec3(x, 1.6f, 0.0f), vec3(1.3f, 3.2f, 1.3f));
        b.Part("Roof", m.Cone(), roof, vec3(x, 3.75f, 0.0f), vec3(1.6f, 1.1f, 1.6f));
        b.Part("Pole", m.Cylinder(), kIron, vec3(x, 4.6f, 0.0f), vec3(0.06f, 0.8f, 0.06f));
        if (side == Side::Player) {
            // Round banners for the player.
            b.Part("Banner", m.Cylinder(), roof, vec3(x + 0.3f, 4.75f, 0.0f),
                   vec3(0.55f, 0.06f, 0.55f), vec3(90.0f, 0.0f, 0.0f));
        } else {
            // Pointed banners for the opponent.
            b.Part("Banner", m.Wedge(), roof, vec3(x + 0.35f, 4.75f, 0.0f),
                   vec3(0.06f, 0.45f, 0.7f), vec3(0.0f, 90.0f, 0.0f));
        }
    }
    for (int i = 0; i < 4; ++i) {
        // Four merlons at -1.2, -0.4, 0.4 and 1.2 are centred over the keep. Their undersides at
        // 2.375 sink a little into its top at 2.4.
        b.Part("Merlon", m.RoundedBox(vec3(0.5f, 0.45f, 0.5f), 0.1f), stone,
               vec3(-1.2f + 0.8f * i, 2.6f, 0.0f));
    }
}

}  // namespace ps::models
