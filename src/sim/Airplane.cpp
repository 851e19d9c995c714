/*
 * Flies one aircraft from its scheduled entry to hand-off, landing or crash, and draws it.
 * TickObject drives everything: it runs the state machine, burns fuel and lets the move ticker
 * call MoveStep, which moves the aircraft and writes what happened into Flags; TickObject then
 * turns those flags into statistics, alerts or removal. The controller's side is separate: the
 * Pend methods edit a draft clearance in the Pending fields, and only Issue copies it into the
 * targets that StepAltitude and StepHeading work towards. Level is the last full thousand of feet
 * reached, AltitudeFeet the exact height, and many rules depend on which of the two they read.
 */
#include "sim/Airplane.h"

#include "sim/Airport.h"
#include "sim/Scenery.h"
#include "platform/Random.h"
#include "sim/Alert.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"
#include "sim/SoundCues.h"
#include "ui/Colours.h"

namespace {

// Pictures are 7 rows of 18 blocks, by heading: north first, then clockwise.
constexpr int SpriteRows = 7;
constexpr int SpriteColumns = 18;

// While the aircraft is selected it shows the clearance being built instead of
// itself: a circle for a hold, else an arrow of the pending heading.
const char* const HoldCircle =
    "       WWWWW           WWW   WWW        WW       WW      WW         WW      WW       WW        WWW   WWW           WWWWW      ";
const char* const PendingArrows[8] = {
    "        WW              WWWWWW          WWWWWWWWWW       WW   WW   WW           WW                WW                WW        ",
    "       WWWWWW               WWW              WWWW             WWW W            WWW  W            WW   W                       ",
    "                          WW                 WW            WWWWWWW           WWWWWWW               WW               WW        ",
    "                         WW   W            WWW  W             WWW W              WWWW               WWW            WWWWWW     ",
    "        WW                WW                WW           WW   WW   WW       WWWWWWWWWW          WWWWWW              WW        ",
    "                       W   WW            W  WWW            W WWW             WWWW              WWW               WWWWWW       ",
    "                         WW               WW               WWWWWWW           WWWWWWW            WW                 WW         ",
    "     WWWWWW            WWW               WWWW              W WWW             W  WWW            W   WW                         ",
};
// DrawFrame gives the letters their colours: W light, G dark, Y yellow, 1 and 2 the green and red
// lights. Any other character leaves the background as it is.
const char* const JetSprites[8] = {
    "                          YY                WW              GGWWGG        GGGGGGWWGGGGGG  1GGG    WW    GGG2    WWWWWWWWWW    ",
    "                                      WW  1GGGWWWWWW    WWWW  WWWWGGWW    WWWWWWWWGGGG      GGGGWW  GGGG        GG    GGG2    ",
    "                   W    1G           WWW  GGG          WWWWWWWWWWWWW      WWWWWWWWWWWWGG        GGGGGG            2GGG        ",
    "    WWWW              WWWWGG  W1      GGGGWWWW  GG          WWWWWWGG      GGGGGGGGWWWW      2WGGGGGGGGWWWW              WWGG  ",
    "        WW              GGWWGG              WW        2GWW    WW    WWG1  GGWWWWWWWWWWGG      GGGGWWGGGG            WW        ",
    "          WWWW        G2  GGWWWW        GG  WWWWGGGG      GGWWWWWW          WWWWGGGGGGG1    WWWWGGGGGGGGGG    GGWW            ",
    "                          G2     W         GGG   WWW    WWWWWWWWWWWWWW  GGWWWWWWWWWWWWW       GGGGGG              GGG1        ",
    "                                      WWWWWWGGG2  WW    WWGGWWWW  WWWW      GGGGWWWWWWWW      GGGG  WWGGGG      GGG1    GG    ",
};
const char* const ConcordeSprites[8] = {
    "                          WW              WWWWWW            GGWWGG          GGGGWWGGGG      GGGGGGWWGGGGGG  1GGGGGGGWWGGGGGGG2",
    "                            WWWWWW    WWWWGGWWWWGGWW    WWWWWWWWGG        GGWWWWGGGG          WWGGGG              GGG2        ",
    "                    GG                WWGG              WWWWWWWWWWWW      WWWWWWWWWWWWWW    GGGGGGGG  GGWW    2GGG            ",
    "      WWWWGGGG          WWWWGGGG      2GGGGGWWWWGG        GGGGWWWWWWGG          GGGGWWWW              GGWWGG              WWWW",
    "                          GG        2GWWWWGGGGGGWWWWG1  GGWWWWGGWWWWGG        GGGGGG            GGGGGG              WW        ",
    "    GGGGWWWW          GGGGWWWW          GGWWWWGGGGG1    GGWWWWWWGGGG      WWWWGGGG        GGWWGG            WWWW              ",
    "                                GG              GGWW      WWWWWWWWWWWW    WWWWWWWWWWWWWW    WWGG  GGGGGGGG              GGG1  ",
    "                    WWWWWW            WWGGWWWWGGWWWW        GGWWWWWWWW        GGGGWWWWGG          GGGGWW            GGG1      ",
};
// The light aircraft heading south has an eighth, blank row; only seven are drawn.
const char* const SportSprites[8] = {
    "                                                         GGGGGGGGGGGG           WW              GGGGGG                        ",
    "                       GGGG            GG  GGGGWW        WWGGWWGGGGGG      WWWWGG    GGGG      GG                             ",
    "                                                          WW  GGGG          WWWWGGGGWW          WWWWWWWWWW                    ",
    "                      WW                WW      GG      GGWWWWGGGGGG          GGGGWW          GGGG  WWWW                      ",
    "                                                              WW              GGWWGG         GGGGGGGGGGGG           WW                          ",
    "                             WW        GG      WW        GGGGGGWWWWGG        WWGGGG          WWWW  GGGG                       ",
    "                                                              GGGG  WW        WWGGGGWWWW      WWWWWWWWWW                      ",
    "                           GGGG          WWGGGG  GG      GGGGGGWWGGWW    GGGG    GGWWWW              GG                       ",
};

constexpr std::int32_t StripLeft = 134;

// Returns text only when the fuel equals one of these values exactly, so the caller has to count
// down in steps of one and ask after each step. The scale is 600 ticks to a minute: 4800 / 600 =
// 8. From zero on the warning repeats every 600 ticks until -3000.
std::string FuelWarning(const std::string& callSign, std::int32_t fuel) {
  const char* text = nullptr;
  switch (fuel) {
    case 4800: text = " emergency 8 minutes of fuel"; break;
    case 3600: text = " emergency 6 minutes of fuel"; break;
    case 2400: text = " emergency 4 minutes of fuel"; break;
    case 1200: text = " emergency 2 minutes of fuel"; break;
    case 0:
    case -600:
    case -1200:
    case -1800:
    case -2400:
    case -3000: text = " emergency 0 minutes of fuel"; break;
    default: return std::string();
  }
  return "This is " + callSign + text;
}

}  // namespace

// With unitStep the position moves by one unit per axis and the radar is not touched; otherwise
// the radar's StepX and StepY scale the move.
void StepPosition(const TRadar* radar, TLocation& position, THeading heading, bool unitStep) {
  const THeadingStep step = HeadingStep(heading);
  const int sx = unitStep ? 1 : radar->StepX;
  const int sy = unitStep ? 1 : radar->StepY;
  position.x += step.dx * sx;
  position.y += step.dy * sy;
}

// The bound of the draw has to match the size of the table.
std::string RandomAirline(TRandom& random) {
  static const char* const airlines[3] = {"UN", "AM", "DL"};
  return airlines[random.Random(3)];
}

// ---- life cycle ----

TAirplane::TAirplane(TRadar* radar)
    : TRoot(radar), BlinkTicker(3, [this] { NextBlinkPhase(); }), MoveTicker(20, [this] { MoveStep(); }) {
  // Two draws: the number first, then the airline, each in its own statement, so
  // that every compiler draws them in the same order and a seed plays the same game.
  const std::string number = radar->NewFlightNumber();
  CallSign = RandomAirline(radar->Random()) + " " + number;
  Fuel = 0;
  Delay = 0;
  GridPointsPassed = 0;
  LastGridPoint = TLocation{-1, -1};
  State = Scheduled;
  TurnDirection = 0;
}

// Undoes what the aircraft left in the radar: its places in alerts, in the aircraft count and in
// the selection.
TAirplane::~TAirplane() {
  // Alerts that only point at this aircraft (conflicts, fuel warnings) must not keep
  // a dangling pointer: a later aircraft could be given the same address.
  for (auto& alert : Radar->Alerts) {
    if (!alert) continue;
    if (alert->Airplane == this) alert->Airplane = nullptr;
    if (alert->SecondAirplane == this) alert->SecondAirplane = nullptr;
  }
  // The count is lowered only for an aircraft that was given a letter; without this return,
  // dropping one that never got a slot would make the count too low.
  if (Letter == 0) return;  // never had a slot
  --Radar->AirplaneCount;
  if (Radar->SelectedAirplane == this) Radar->SelectedAirplane = nullptr;
}

// The base constructor has already drawn a flight number and an airline; this draws a second
// number and replaces the call sign. The extra draw is part of the random sequence, so removing it
// would change every later draw of a seeded game.
TConcorde::TConcorde(TRadar* radar) : TAirplane(radar) {
  CallSign = "AF " + radar->NewFlightNumber();
  // Half the period of the base class's 20. Each move step covers the same distance and the same
  // 100 feet, so this type both flies and climbs twice as fast; TSport, with 40, does both at half
  // the speed.
  MoveTicker.SetPeriod(10);
}

TSport::TSport(TRadar* radar) : TAirplane(radar) {
  CallSign = "N " + radar->NewFlightNumber();
  MoveTicker.SetPeriod(40);
}

std::string TAirplane::LetterText() const {
  if (Letter < 1 || Letter > MaxAirplanes) return std::string();
  return std::string(1, Letters[Letter - 1]);
}

// The targets start equal to the present heading and level, so the aircraft flies straight on
// until a clearance changes them. AltitudeFeet has to be derived from Level here, because from now
// on StepAltitude works the other way and derives Level from the feet.
void TAirplane::Activate() {
  AltitudeFeet = AltitudeToFeet(Level);
  TargetHeading = Heading;
  TargetLevel = Level;
  Name = LetterText();
  ++Radar->AirplanesEntered;
}

// ---- per tick ----

void TAirplane::TickObject() {
  switch (State) {
    case Scheduled:
      // SpawnTime has two uses: until now the tick at which the aircraft is due, from here on a
      // countdown. An aircraft due at tick 100 becomes Spawning there and leaves that state 600
      // ticks later, at 700.
      if (Radar->TicksPlayed >= SpawnTime) {
        SpawnTime = 600;
        Radar->Cues.Dong();
        Activate();
        State = Spawning;
      }
      return;
    case Spawning:
      // An aircraft that starts at level 0 stands on the ground and waits for a clearance; any
      // other starts to fly by itself.
      if (--SpawnTime <= 0) State = Level != 0 ? Airborne : Waiting;
      return;
    case Waiting:
      // A negative Delay is time allowed before lateness counts. From -3 the first three ticks
      // give -2, -1 and 0, and the fourth is the first to count.
      if (++Delay > 0) ++Radar->LateDepartureTicks;
      return;
    // A stopped aircraft only blinks: it burns no fuel, does not move and gathers no delay.
    case Stopped:
      BlinkTicker.Tick();
      return;
    case Airborne:
      break;
    default:
      return;
  }

  BlinkTicker.Tick();

  // With a RouteLength of 12 the delay starts to grow once the 13th grid point has been passed.
  // Delay is the same counter that runs while waiting, so an aircraft that departed late has no
  // allowance left here.
  if (Plan && GridPointsPassed > Plan->RouteLength) {
    if (++Delay > 0) {
      if (dynamic_cast<const TCity*>(Plan->Destination)) ++Radar->ReroutingTicks;
      else if (dynamic_cast<const TAirport*>(Plan->Destination)) ++Radar->LateArrivalTicks;
    }
  }

  // Counted down before the warning is looked up, and by exactly one: 4801 becomes 4800 and warns
  // in this tick alone.
  --Fuel;
  const std::string warning = FuelWarning(CallSign, Fuel);
  if (!warning.empty()) Radar->RaiseAlert(this, akFuel, warning);
  // Set again on each airborne tick from -601 on, so a new clearance cannot keep the aircraft up.
  // It sinks 100 feet per move step, and MoveStep turns reaching the ground into a fuel crash.
  if (Fuel < -600) TargetLevel = 0;

  // Only when the ticker comes round does MoveStep run and replace Flags; on other ticks the tests
  // below see the flags of the last move. Their order decides when several are set: an aircraft
  // that lands at its destination with negative fuel has both efLanded and efFuelCrash, and counts
  // as landed.
  MoveTicker.Tick();

  if (Flags & efHandOff) {
    ++Radar->HandOffs;
    // Nothing of this object may be used after this call, hence the immediate return.
    Radar->DestroyAirplane(this);
    return;
  }
  if (Flags & efLanded) {
    ++Radar->Landings;
    Radar->DestroyAirplane(this);
    return;
  }
  // A stop hands the aircraft to its alert but leaves a selection alone: the
  // controller still ends it by issue or cancel. An issue makes the aircraft airborne
  // for a moment; its flags still carry the event, so the next tick stops it again
  // before its move ticker comes round, and the repeated alert is dropped as a
  // duplicate.
  if (Flags & efWrongExitAlt) {
    State = Stopped;
    Radar->RaiseAlert(this, akWrongExitAlt, std::string());
  } else if (Flags & efWrongExitFix) {
    State = Stopped;
    Radar->RaiseAlert(this, akWrongExitFix, std::string());
  } else if (Flags & efLandedElsewhere) {
    Level = 0;
    State = Waiting;
    // The aircraft lives on, so the landing has to be cleared away. Otherwise the flag would still
    // be there after the next take-off clearance and put the aircraft back to Waiting before its
    // first move.
    Flags = 0;
    Fuel = 36000;
  } else if (Flags & CrashMask) {
    // Several crash flags can be set by one move; they are passed on together as the alert's kind.
    State = Stopped;
    Radar->RaiseAlert(this, Flags & CrashMask, std::string());
  }
}

// Runs through eleven phases, 0 to 10; DrawFrame shows the lights bright in phase 0 only.
void TAirplane::NextBlinkPhase() {
  if (++BlinkPhase > 10) BlinkPhase = 0;
}

// One step of flight. Position and height change first, so that all tests below judge the new
// place. Turns, exits and airports are handled on grid points only, collisions and crashes on
// every step.
void TAirplane::MoveStep() {
  StepPosition(Radar, Position, Heading, false);
  StepAltitude();
  // A plain assignment: it drops the events of the step before, and the ef flags are then added to
  // the flags of the cell.
  Flags = Radar->CellFlags(Position);

  if (Flags & cfGridPoint) {
    // The turn comes before the exit tests, so the new heading counts: an aircraft at the left
    // edge that turns from 7 to 0 here is no longer outward bound and stays on the scope.
    StepHeading();

    if (Flags & cfExitFix) {
      const TCity* city = Radar->FindCityAt(Position);
      // Leaving by the planned fix in an outbound direction is judged by Level, not by feet. An
      // aircraft climbing from 4000 keeps Level 4 until it reaches 5000, while one descending from
      // 5000 gets it only at 4000 exactly.
      if (city && Plan && city == Plan->Destination && city->IsOutbound(Heading))
        Flags |= Level == 4 ? efHandOff : efWrongExitAlt;
    }

    // An exit already judged at the planned fix must not be marked as a wrong fix by the edge rule
    // as well.
    if (!(Flags & (efHandOff | efWrongExitAlt))) {
      // On a corner only the first edge of this order counts.
      bool outward = false;
      // Headings count clockwise from north, so each edge lists the one straight across it and its
      // two diagonals: 6 is west, 5 and 7 are south-west and north-west. Airports are looked at
      // only on points that lie on no edge.
      if (Flags & cfLeftEdge) outward = Heading == 5 || Heading == 6 || Heading == 7;
      else if (Flags & cfRightEdge) outward = Heading == 1 || Heading == 2 || Heading == 3;
      else if (Flags & cfTopEdge) outward = Heading == 7 || Heading == 0 || Heading == 1;
      else if (Flags & cfBottomEdge) outward = Heading == 3 || Heading == 4 || Heading == 5;
      else if (Flags & cfAirport) {
        if (const TAirport* airport = Radar->FindAirportAt(Position)) {
          // Level becomes 0 only when the feet reach 0, so an aircraft still descending passes
          // over the airport without landing or crashing.
          if (Level == 0) {
            if (airport->IsApproachFrom(LastGridPoint))
              Flags |= (Plan && airport == Plan->Destination) ? efLanded : efLandedElsewhere;
            else
              Flags |= efAirportCrash;
          }
        }
      }
      if (outward) Flags |= efWrongExitFix;
    }

    // Updated last, because the approach test above needs the grid point before this one.
    LastGridPoint = Position;
    ++GridPointsPassed;
  }

  if (Radar->IsCollision(this)) Flags |= efCollision;
  if (AltitudeFeet == 0 && Fuel < 0) Flags |= efFuelCrash;
  // The limit is exclusive: 3900 feet crashes, 4000 clears the mountain.
  if ((Flags & cfMountain) && AltitudeFeet < 4000) Flags |= efMountainCrash;
}

// The steps of 100 feet meet any target in full hundreds exactly, without overshooting. Level
// follows only on full thousands, so a change of one level takes ten move steps, and a departing
// aircraft keeps Level 0 until 1000 feet.
void TAirplane::StepAltitude() {
  const std::int32_t target = AltitudeToFeet(TargetLevel);
  if (AltitudeFeet > target) AltitudeFeet -= 100;
  else if (AltitudeFeet < target) AltitudeFeet += 100;
  else return;
  if (AltitudeFeet % 1000 == 0) Level = TAltitude(AltitudeFeet / 1000);
}

void TAirplane::StepHeading() {
  if (TurnDirection == tdNone && Heading == TargetHeading && !Holding) return;
  // A hold flies straight on until a VOR is reached; only there does the turn begin. As the line
  // that ends a turn excludes Holding, the aircraft then turns at every grid point and circles
  // until a new clearance.
  if (Holding && Radar->FindVorAt(Position)) TurnDirection = HoldDirection;
  Heading = ApplyTurn(Heading, TurnDirection);
  if (Heading == TargetHeading && !Holding) TurnDirection = tdNone;
}

// ---- the clearance being built ----

void TAirplane::SetSelected(bool value) {
  Selected = value;
  if (!value) return;
  PendingHeading = Heading;
  PendingLevel = State == Waiting ? TAltitude(1) : Level;
  PendingTurn = tdNone;
  PendingHold = false;
}

// Like the other Pend methods, returns whether the draft changed.
bool TAirplane::PendUp() {
  const TAltitude before = PendingLevel;
  PendingLevel = AltitudeUp(PendingLevel);
  return PendingLevel != before;
}

bool TAirplane::PendDown() {
  const TAltitude before = PendingLevel;
  PendingLevel = AltitudeDown(PendingLevel);
  // An aircraft on the ground cannot be cleared to land.
  if (State == Waiting && PendingLevel == 0) PendingLevel = 1;
  // A landing clearance below the first full thousand goes straight ahead, so a turn already
  // drafted is dropped. PendLeft and PendRight refuse new turns under the same condition.
  if (State == Airborne && Level == 0 && PendingLevel == 0) {
    PendingHeading = Heading;
    PendingTurn = tdNone;
  }
  return PendingLevel != before;
}

// Each press adds one step to the left turn. From heading 0 the presses give 7, 6 and so on; the
// eighth is back at 0 with tdLeft still set, a full circle, and the ninth makes it a hold. After a
// single press to the right, a press to the left returns to 0 and clears the turn.
bool TAirplane::PendLeft() {
  // A low aircraft being cleared to land cannot be turned.
  if (Level == 0 && PendingLevel == 0 && State == Airborne) return false;
  const THeading headingBefore = PendingHeading;
  const bool holdBefore = PendingHold;
  // Read anew at each press, since a selected aircraft flies on and may have turned since the last
  // one.
  const THeading h = Heading;
  if (PendingHeading == h && PendingTurn == tdNone) {
    PendingHeading = TurnLeft(PendingHeading);
    PendingTurn = tdLeft;
  } else if (PendingHeading == h && PendingTurn == tdLeft) {
    PendingHold = true;
  } else if (PendingHeading == h && PendingTurn == tdRight) {
    if (PendingHold) PendingHold = false;
    else PendingHeading = TurnRight(PendingHeading);
  } else {
    PendingHeading = TurnLeft(PendingHeading);
    if (PendingHeading == h && PendingTurn == tdRight) PendingTurn = tdNone;
  }
  return PendingHeading != headingBefore || PendingHold != holdBefore;
}

// Mirror image of PendLeft; a change to one usually needs the same change in the other.
bool TAirplane::PendRight() {
  if (Level == 0 && PendingLevel == 0 && State == Airborne) return false;
  const THeading headingBefore = PendingHeading;
  const bool holdBefore = PendingHold;
  const THeading h = Heading;
  if (PendingHeading == h && PendingTurn == tdNone) {
    PendingHeading = TurnRight(PendingHeading);
    PendingTurn = tdRight;
  } else if (PendingHeading == h && PendingTurn == tdRight) {
    PendingHold = true;
  } else if (PendingHeading == h && PendingTurn == tdLeft) {
    if (PendingHold) PendingHold = false;
    else PendingHeading = TurnLeft(PendingHeading);
  } else {
    PendingHeading = TurnRight(PendingHeading);
    if (PendingHeading == h && PendingTurn == tdLeft) PendingTurn = tdNone;
  }
  return PendingHeading != headingBefore || PendingHold != holdBefore;
}

// Describes the draft, not the flight. Climb or descend is decided by exact feet: at 2500 feet a
// draft of level 3 reads as a climb.
std::string TAirplane::ClearanceText() const {
  std::string s = CallSign + " ";
  if (PendingHold) {
    s += "Hold ";
    s += PendingTurn == tdLeft ? "Left " : "Right ";
    s += "at vor ";
  } else {
    s += PendingTurn == tdNone ? "Head " : PendingTurn == tdLeft ? "Turn left->" : "Turn right->";
    s += HeadingText(PendingHeading) + " ";
  }
  if (PendingLevel != 0) {
    const std::int32_t feet = AltitudeToFeet(PendingLevel);
    s += AltitudeFeet < feet ? "climb->" : AltitudeFeet > feet ? "descend->" : "at ";
    s += AltitudeText(PendingLevel) + " feet";
  } else {
    s += "cleared to land";
  }
  return s;
}

void TAirplane::Issue() {
  Holding = PendingHold;
  if (PendingHold) {
    // No turn yet: StepHeading sets HoldDirection as the turn once a VOR is reached.
    TurnDirection = tdNone;
    HoldDirection = PendingTurn;
  } else {
    TurnDirection = PendingTurn;
  }
  TargetHeading = PendingHeading;
  TargetLevel = PendingLevel;
  // Must not reset the draft, since ClearanceText below still reads it.
  SetSelected(false);
  // For a waiting aircraft this is the take-off: from the next tick it burns fuel and moves.
  State = Airborne;
  const std::string text = ClearanceText();
  Radar->SetMessage(text);
  Radar->Cues.SpeakVoice(text, "Roger");
}

void TAirplane::Report() {
  std::string answer = "This is " + CallSign + " ";
  // Asked before the turn direction, because a hold that has reached its VOR has a turn direction
  // too.
  if (Holding) {
    if (HoldDirection == tdLeft) answer += "Holding left at VOR";
    else if (HoldDirection == tdRight) answer += "Holding right at VOR";
  } else if (TurnDirection == tdLeft) {
    answer += "Turning left To " + HeadingText(TargetHeading);
  } else if (TurnDirection == tdRight) {
    answer += "Turning right To " + HeadingText(TargetHeading);
  } else {
    answer += "heading " + HeadingText(Heading);
  }
  if (TargetLevel != 0) {
    answer += Level < TargetLevel ? " climbing to " : Level > TargetLevel ? " descending to " : " at ";
    answer += AltitudeText(TargetLevel) + " feet";
  } else {
    answer += " cleared for landing";
  }
  Radar->SetMessage(CallSign + " say heading and altitude");
  Radar->QueuedMessage = answer;
  Radar->Cues.SpeakVoice(CallSign + " say heading and altitude ", answer);
}

// ---- pictures ----

std::string TAirplane::PendingSprite() const {
  // If the aircraft turns while a hold is being drafted, the two headings differ and an arrow is
  // shown instead of the circle.
  if (PendingHeading == Heading && PendingHold) return HoldCircle;
  CheckHeading(PendingHeading);
  return PendingArrows[PendingHeading];
}

std::string TAirplane::GetSprite() const {
  CheckHeading(Heading);
  return JetSprites[Heading];
}

std::string TConcorde::GetSprite() const {
  CheckHeading(Heading);
  return ConcordeSprites[Heading];
}

std::string TSport::GetSprite() const {
  CheckHeading(Heading);
  return SportSprites[Heading];
}

std::string TAirplane::CurrentSprite() const { return Selected ? PendingSprite() : GetSprite(); }

// A star for an aircraft on the ground, else the thousands digit of the level. It lags behind the
// feet: a climb from 3000 to 4000 shows 3 until 4000 is reached.
std::string TAirplane::AltitudeChar() const {
  if (State == Waiting || (State == Spawning && Level == 0)) return "*";
  return std::to_string(AltitudeToFeet(Level)).substr(0, 1);
}

void TAirplane::DrawFrame() {
  if (State == Scheduled) return;

  const std::string picture = CurrentSprite();
  // A selected aircraft is drawn at the height of its draft, so it jumps up or down with each
  // change of level before anything is issued.
  const std::int32_t barFeet = Selected ? AltitudeToFeet(PendingLevel) : AltitudeFeet;
  const int x = Position.x;
  int y = Position.y;

  TColor strip, light, dark, yellow, barWhite, barGray;
  const TAlert* alert = Radar->CurrentAlert;
  if (Radar->AlertDisplayMode == 2 && alert && (alert->Airplane == this || alert->SecondAirplane == this)) {
    const TColor c = alert->Kind == akConflict ? Colour::AlertConflict : Colour::AlertCrash;
    strip = light = dark = yellow = barWhite = barGray = c;
  } else if (Selected) {
    strip = light = dark = yellow = Colour::Selected;
    barWhite = Colour::HeightBarWhite;
    barGray = Colour::HeightBarGray;
  } else {
    strip = State == Spawning ? Colour::AirplaneSpawning : TColor(0x000000);
    light = Colour::AirplaneWhite;
    dark = Colour::AirplaneGray;
    yellow = 0x00FFFF;
    barWhite = Colour::HeightBarWhite;
    barGray = Colour::HeightBarGray;
  }
  // The navigation lights keep their own colours whatever else happens.
  const TColor green = BlinkPhase == 0 ? 0x00FF00 : 0x007700;
  // Colour values are written blue, green, red, so 0x0000FF is red.
  const TColor red = BlinkPhase == 0 ? 0x0000FF : 0x000077;

  TCanvas& canvas = Radar->CurrentCanvas();
  if (State == Airborne || State == Stopped || Selected) {
    // One rung per full 500 feet, at most ten, rising from the position.
    int gap = 3;
    bool white = true;
    for (int i = 1; i <= 10 && barFeet >= 500 * i; ++i) {
      const TColor c = white ? barWhite : barGray;
      PlotBlock(x - 1, y, c);
      PlotBlock(x + 2, y, c);
      // y keeps its new value after the loop, and the picture and its label are drawn from there.
      // At 2300 feet there are four rungs and the aircraft sits 3 + 4 + 3 + 4 = 14 units above its
      // position; from 5000 feet on it rises no further.
      y -= gap;
      gap = gap == 3 ? 4 : 3;
      white = !white;
    }

    const size_t blocks = size_t(SpriteRows * SpriteColumns);
    // Stops after seven rows even if the picture is longer, and at its end if it is shorter.
    for (size_t i = 0; i < blocks && i < picture.size(); ++i) {
      TColor c;
      switch (picture[i]) {
        case 'W': c = light; break;
        case 'G': c = dark; break;
        case 'Y': c = yellow; break;
        case '1': c = green; break;
        case '2': c = red; break;
        default: continue;
      }
      // Index 20 is row 1, column 2, and is plotted at x - 19, y - 15.
      const int k = int(i) / SpriteColumns, l = int(i) % SpriteColumns;
      PlotBlock(x - 25 + 3 * l, y - 18 + 3 * k, c);
    }

    DrawLabel(x + 18, y + 12, Name, Colour::AirplaneID);

    // Drawn again over the storm, in the colour of a clearance being built.
    if (Selected) DrawCompactText(canvas, 2, 96, ClearanceText(), Colour::IssueSelect);
  }

  // The strip has a fixed column per letter, 16 units apart: A starts at 134 + 16 * 5 = 214, B at
  // 230. It is drawn for waiting and spawning aircraft too, which have no picture on the scope
  // unless selected.
  const int column = StripLeft + 16 * (Letter + 4);
  DrawSmallText(canvas, column, 4, LetterText(), strip);
  if (Plan && Plan->Origin) DrawSmallText(canvas, column, 24, Plan->Origin->Name, strip);
  if (Plan && Plan->Destination) DrawSmallText(canvas, column, 44, Plan->Destination->Name, strip);
  DrawSmallText(canvas, column, 64, AltitudeChar(), strip);
}
