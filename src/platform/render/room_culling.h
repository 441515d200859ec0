// RoomCulling: occlusion by rooms for the main camera. The view starts in the room(s) the
// camera stands in and passes only through open portals, narrowed to each portal's outline
// as seen from the eye; the rooms it reaches are seen. Through an opening to the outside,
// every room whose grown box lies in that narrowed view is seen too (its outer walls and roof
// face the outside). A draw whose bounds lie inside rooms none of which is seen is marked
// `roomHidden`: the camera pass skips it, the shadow pass keeps it, so shadows cast into seen
// rooms stay. A draw that is seen only through portals gets `seenThrough`: the screen bounds of
// the narrowed outlines it was seen through, so the rasterizer skips the rest of the image.
// A walk as deep as it may go sees every room in its view from there on. A camera in no room,
// or a walk with too many crossings to finish, sees everything. Unless the
// walk went out through a portal that is not `skyCovered`, the frame is marked `skyHidden`.
// Depends on core (RoomCell, RoomPortal, FrameInput).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/animation/component_list.h"
#include "platform/core/math.h"
#include "platform/render/frame_input.h"
#include "platform/render/guide_drawer.h"

namespace Platform {

class RoomCell;
class RoomPortal;

struct RoomCullStats {
  int rooms = 0, portals = 0;
  int cameraRooms = 0;    // rooms whose box holds the eye
  int roomsSeen = 0;      // of `rooms`
  int portalsPassed = 0;  // portal crossings the walk made
  int drawsHidden = 0;
  int drawsClipped = 0;  // drawn only inside part of the view
  bool everything = true;  // nothing was culled: no rooms, no main camera, camera outside
};

class RoomCulling {
 public:
  void Add(RoomCell* r) { cells_.Add(r); }
  void Remove(RoomCell* r) { cells_.Remove(r); }
  void Add(RoomPortal* p) { portals_.Add(p); }
  void Remove(RoomPortal* p) { portals_.Remove(p); }

  // Sets `roomHidden` on f's draws for the main camera among f.cameras.
  void Cull(FrameInput& f);
  const RoomCullStats& Stats() const { return stats_; }
  // Room boxes (seen: cyan, not seen: grey) and portals (open: green, shut: red).
  void AppendGuides(GuideDrawer& g) const;

 private:
  struct Plane {
    Vec3 n;
    float d = 0;  // inside where Dot(n, p) + d >= 0
  };
  struct Room {
    const RoomCell* cell;
    Vec3 lo, hi;
    float margin;
  };
  struct Link {
    const RoomPortal* portal;
    int a, b;  // room indices; the outside is rooms_.size()
    Vec3 corners[4];
    int axis;
    bool open;
  };
  struct MeshBox {
    uint32_t version;
    Vec3 lo, hi;
  };

  void Collect(Vec3 eye);
  void Walk(int room, size_t planesAt, size_t planeCount, int via, int depth, const ViewRect& rect);
  ViewRect Bounds(const std::vector<Vec3>& outline, const ViewRect& within) const;
  bool EyeAt(const Link& l) const;
  bool OnPathPlane(const Link& l) const;
  // Every room whose grown box lies in the view counts as seen through `rect`.
  void SeeRoomsInView(size_t planesAt, size_t planeCount, const ViewRect& rect);
  const MeshBox& BoxOf(const MeshData* mesh);
  bool BoxInView(Vec3 lo, Vec3 hi, size_t planesAt, size_t planeCount) const;

  ComponentList<RoomCell> cells_;
  ComponentList<RoomPortal> portals_;
  std::vector<Room> rooms_;
  std::vector<Link> links_;
  std::vector<uint8_t> onPath_;  // one per link: crossed on the way to the room walked now
  std::vector<uint8_t> seen_;  // one per room, then the outside
  std::vector<ViewRect> rects_;  // where each of those was seen
  Mat4 viewProj_;
  bool skySeen_ = false;       // through a portal to the outside that no panel covers
  std::vector<Plane> planes_;  // the walk's views, as a stack
  std::vector<Vec3> clipA_, clipB_;
  std::unordered_map<const MeshData*, MeshBox> meshBoxes_;
  Vec3 eye_;
  int budget_ = 0;
  bool overflow_ = false;
  RoomCullStats stats_;
};

}  // namespace Platform
