/*
 * Moves a board along its path frame by frame and shows feedback on it. The movement sequences and
 * the shake work from the node's current local position, so they can run side by side, and the
 * movements loop until Stopped() turns true. The cross and the glow are nodes whose active state
 * keeps their fading sequence alive: ClearMarks ends it by hiding them. Awake must come first,
 * since it fetches the game manager, the effect node and the drawing orders used later.
 */
#include "field/Board.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/render/SpriteRenderer.h"

namespace Tavrino {
using ReadOnlys::Defines;
using ReadOnlys::ToInt;

void Board::Awake() {
    GameMgr = GameManager::Inst();
    Object = gameObject();
    Changed = false;
    SuccessEffect = &node().Part("Backboard/SuccessEffect");
    std::vector<Engine::SpriteRenderer*> sprites;
    node().GetComponentsInChildren(sprites, true);
    // Read once, before any shift is applied. Until this list is filled, SetBehindFirstRow changes
    // no sprite.
    for (auto* s : sprites) baseOrders.emplace_back(s, s->sortingOrder);
}

// Counts from the stored orders, so repeated calls do not add up: a sprite stored at 3 goes to -2,
// stays there on a second call with true, and returns to 3 with false.
void Board::SetBehindFirstRow(bool _behind) {
    behind = _behind;
    for (auto& [s, order] : baseOrders) s->sortingOrder = order + (_behind ? SECOND_ROW_ORDER_SHIFT : 0);
}

void Board::Init() {
    Changed = false;
    ClearMarks();
    if (SuccessEffect) SuccessEffect->SetActive(false);
    node().SetActive(false);
}

void Board::SetSprite(Engine::SpritePtr _sprite) {
    // The renderer gets its copy first, because the move on the next line empties _sprite.
    if (auto* s = OwnSprite()) s->sprite = _sprite;
    Sprite = std::move(_sprite);
}

void Board::OnEffect() {
    if (!SuccessEffect) return;
    // Switching off first gives the effect a fresh activation when the last one is still showing.
    if (SuccessEffect->activeSelf()) SuccessEffect->SetActive(false);
    SuccessEffect->SetActive(true);
}

Engine::Node* Board::WrongMark() const { return const_cast<Engine::Node&>(node()).Find("WrongMark"); }
Engine::Node* Board::AnswerGlow() const { return const_cast<Engine::Node&>(node()).Find("AnswerGlow"); }

void Board::ShowWrong() {
    // A mark that is already active has its sequence running; a second one would write the same
    // alpha. SetActive comes before StartSequence because the sequence ends at once on an inactive
    // mark.
    if (Engine::Node* mark = WrongMark(); mark && !mark->activeSelf()) {
        mark->SetActive(true);
        StartSequence(FollowBoardAlpha(mark, false));
    }
    if (!shaking) StartSequence(Shake());
}

void Board::ShowAnswer() {
    if (Engine::Node* glow = AnswerGlow(); glow && !glow->activeSelf()) {
        glow->SetActive(true);
        StartSequence(FollowBoardAlpha(glow, true));
    }
}

void Board::ClearMarks() {
    if (Engine::Node* mark = WrongMark()) mark->SetActive(false);
    if (Engine::Node* glow = AnswerGlow()) glow->SetActive(false);
}

// Copies the board's alpha to the mark each frame, so a fading board takes its mark along. Without
// a board sprite the mark counts as fully opaque; a mark without a sprite ends the sequence at
// once.
Engine::Sequence Board::FollowBoardAlpha(Engine::Node* _mark, bool _pulse) {
    auto* sprite = _mark->GetComponent<Engine::SpriteRenderer>();
    float t = 0;
    while (sprite && _mark->activeSelf()) {
        const auto* own = OwnSprite();
        const float boardAlpha = own ? own->color->a : 1.0f;
        // The glow swings between 0.4 and 1.0 of the board's alpha, about once in 0.9 s (2 pi /
        // 7).
        const float pulse = _pulse ? 0.7f + 0.3f * std::sin(t * 7.0f) : 1.0f;
        sprite->color.Change([&](auto& v_) { v_.a = std::clamp(boardAlpha, 0.0f, 1.0f) * pulse; });
        t += Engine::Time::deltaTime;
        co_await Engine::NextFrame{};
    }
}

Engine::Sequence Board::Shake() {
    // A short side-to-side wobble that ends where it started, so the movement
    // sequences, which move the board by steps, keep their path.
    shaking = true;
    constexpr float kSeconds = 0.5f, kAmplitude = 0.12f, kRate = 28.0f;
    float t = 0, offset = 0;
    while (t < kSeconds && node().activeInHierarchy()) {
        t += Engine::Time::deltaTime;
        // The swing shrinks linearly, to at most 0.06 at 0.25 s, and the last step aims at exactly
        // 0. Only the difference from the previous offset is applied: offsets 0.05 then 0.03 give
        // moves of 0.05 and -0.02.
        const float next = t < kSeconds ? kAmplitude * (1.0f - t / kSeconds) * std::sin(t * kRate) : 0.0f;
        Move(next - offset, 0);
        offset = next;
        co_await Engine::NextFrame{};
    }
    shaking = false;
}

Engine::SpriteRenderer* Board::OwnSprite() const { return node().GetComponent<Engine::SpriteRenderer>(); }

Engine::SpriteRenderer* Board::FrameSprite() const {
    return node().Part("Backboard").GetComponent<Engine::SpriteRenderer>();
}

std::vector<Engine::SpriteRenderer*> Board::FadeSprites() const {
    std::vector<Engine::SpriteRenderer*> out;
    if (auto* s = OwnSprite()) out.push_back(s);
    if (auto* s = FrameSprite()) out.push_back(s);
    {
        Engine::Node& frame = node().Part("Backboard");
        for (int i = 0; i < frame.ChildCount(); ++i) {
            Engine::Node* part = frame.GetChild(i);
            if (part == SuccessEffect) continue;
            if (auto* s = part->GetComponent<Engine::SpriteRenderer>()) out.push_back(s);
        }
    }
    return out;
}

// Reads GameMgr without a null check, so no movement sequence may start before Awake has set it.
bool Board::Stopped() const { return GameMgr->IsLevelEnd() || GameMgr->HP() <= 0; }

void Board::Move(float _dx, float _dy) {
    node().localPosition.Change([&](Engine::Vec3& p) {
        p.x += _dx;
        p.y += _dy;
    });
}

// Any type other than Left moves right. A board past its end is carried back to the other side and
// goes on in the same direction.
Engine::Sequence Board::MoveHorizontal(float _velocity, int _moveType) {
    const float dir = _moveType == ToInt(Defines::MoveType::Left) ? -1.0f : 1.0f;
    const float v = _velocity * Defines::ACT_VELOCITY_CORRECTION_PERCENT;
    while (!Stopped()) {
        Move(dir * v * Engine::Time::deltaTime, 0);
        const float x = node().localPosition->x;
        if (dir > 0 && x >= Defines::BOARD_HOR_ACT_END_POS_X) {
            // Shifts by a fixed distance instead of setting a position, so the overshoot of the
            // frame is kept: a board 0.03 past the end lands 0.03 further along too, and the gaps
            // between boards stay even.
            Move(-Defines::BOARD_HOR_ACT_SET_POS_X, 0);
        } else if (dir < 0 && x <= -Defines::BOARD_HOR_ACT_END_POS_X) {
            Move(Defines::BOARD_HOR_ACT_SET_POS_X, 0);
            // The word changes only on the wrap of a left-moving board. An index at or past the
            // end of the list keeps the old word and picture; after a change the marks go, as they
            // judged the old word.
            if (Changed) {
                auto& list = GameMgr->ChangeData();
                const int i = GameMgr->NextChangeIndex(int(list.size()));
                if (i < int(list.size())) {
                    const WordData& next = list[size_t(i)];
                    Word = next.Word;
                    SetSprite(next.Sprite);
                    ClearMarks();
                }
            }
        }
        // Paused, a frame changes nothing here unless the level ends or the board stands past an end.
        co_await Engine::NextGameFrameOr([this, dir] {
            const float at = node().localPosition->x;
            return Stopped() || (dir > 0 && at >= Defines::BOARD_HOR_ACT_END_POS_X) ||
                   (dir < 0 && at <= -Defines::BOARD_HOR_ACT_END_POS_X);
        });
    }
}

Engine::Sequence Board::MoveReverseHorizontal(float _velocity, int _moveType) {
    float dir = _moveType == ToInt(Defines::MoveType::Right) ? 1.0f : -1.0f;
    const float v = _velocity * Defines::ACT_VELOCITY_CORRECTION_PERCENT;
    while (!Stopped()) {
        Move(dir * v * Engine::Time::deltaTime, 0);
        const float x = node().localPosition->x;
        // The side sets the direction instead of flipping it. A board still past the limit on the
        // next frame therefore keeps heading inwards, where a flip would send it out again.
        if (x <= -Defines::BOARD_REV_HOR_ACT_END_POS_X) dir = 1.0f;
        else if (x >= Defines::BOARD_REV_HOR_ACT_END_POS_X)
            dir = -1.0f;
        // Paused, a frame changes nothing here unless the level ends or the board must turn.
        co_await Engine::NextGameFrameOr([this, &dir] {
            // Asks whether the direction is still wrong for the side, so a paused board that has
            // already turned does not wake the loop. The reference to dir stays valid because dir
            // lives as long as the sequence.
            const float at = node().localPosition->x;
            return Stopped() || (at <= -Defines::BOARD_REV_HOR_ACT_END_POS_X  ? dir != 1.0f
                                 : at >= Defines::BOARD_REV_HOR_ACT_END_POS_X ? dir != -1.0f
                                                                              : false);
        });
    }
}

Engine::Sequence Board::MoveVertical(float _velocity) {
    float dir = -1.0f;
    const float v = _velocity * Defines::ACT_VELOCITY_CORRECTION_PERCENT;
    while (!Stopped()) {
        Move(0, dir * v * Engine::Time::deltaTime);
        const float y = node().localPosition->y;
        // Go by the comparisons here: at or below the UP constant the board turns upwards, at or
        // above the DOWN constant it turns downwards. It starts downwards.
        if (y <= Defines::BOARD_ACT_UP_END_POS_Y) dir = 1.0f;
        else if (y >= Defines::BOARD_ACT_DOWN_END_POS_Y)
            dir = -1.0f;
        // Paused, a frame changes nothing here unless the level ends or the board must turn.
        co_await Engine::NextGameFrameOr([this, &dir] {
            const float at = node().localPosition->y;
            return Stopped() || (at <= Defines::BOARD_ACT_UP_END_POS_Y     ? dir != 1.0f
                                 : at >= Defines::BOARD_ACT_DOWN_END_POS_Y ? dir != -1.0f
                                                                           : false);
        });
    }
}

// Circles the point (0, cy) at omega degrees per second, counterclockwise when positive. Below a
// set height both omega and cy are altered step by step, which bends the circle's lower part.
Engine::Sequence Board::MoveRotateAround(float _velocity, int _moveType) {
    float cy = Defines::BOARD_ROT_ACT_CENTER_POS_Y;
    const float s = _moveType == ToInt(Defines::MoveType::ErClockwise) ? 1.0f : -1.0f;
    float omega = _velocity * s;
    while (!Stopped()) {
        // The corrections to omega and cy below are made per frame, without deltaTime, so they
        // would pile up during a pause although the angle itself stays 0.
        if (Engine::Time::timeScale != 0.0f) {
            // Rotate the position about (0, cy); the board itself stays upright.
            const float a = omega * Engine::Time::deltaTime * Engine::kDeg2Rad;
            const float c = std::cos(a), sn = std::sin(a);
            // Both old coordinates are saved first, since the new y needs the x from before the
            // turn. A quarter turn takes (1, 0) to (0, 1) relative to the centre.
            const float rx = node().localPosition->x, ry = node().localPosition->y - cy;
            node().localPosition.Change([&](Engine::Vec3& p) {
                p.x = rx * c - ry * sn;
                p.y = cy + rx * sn + ry * c;
            });
            node().localRotation = 0;
            const float px = node().localPosition->x, py = node().localPosition->y;
            const float lower = Defines::BOARD_ROT_ACT_ELLIPSE_CRITERIA_PERCENT * cy;
            // With positive constants, a counterclockwise board enters the lower part on the left,
            // slowing while the centre rises, and the right half undoes both. Clockwise, omega is
            // negative and the halves swap roles, so the same signs still slow it first.
            if (py < lower && px <= 0) {
                omega -= Defines::BOARD_ROT_ACT_DIS_VELOCITY;
                cy += Defines::BOARD_ROT_ACT_DIS_POS_Y * s;
            } else if (py < lower && px > 0) {
                omega += Defines::BOARD_ROT_ACT_DIS_VELOCITY;
                cy -= Defines::BOARD_ROT_ACT_DIS_POS_Y * s;
            } else {
                // Back above the line, centre and speed are set afresh, so no remainder of the
                // corrections carries over to the next lap.
                cy = Defines::BOARD_ROT_ACT_CENTER_POS_Y;
                omega = _velocity * s;
            }
        }
        // Paused (time scale 0), a frame changes nothing here unless the level ends.
        co_await Engine::NextGameFrameOr([this] { return Stopped() || Engine::Time::timeScale != 0.0f; });
    }
}

}  // namespace Tavrino
