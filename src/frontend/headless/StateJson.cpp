/*
 * Writes two of the radar's lists as JSON arrays, one object per entry in the list's own order.
 * Both builders open the array before they test the radar and close it after, so a null radar
 * still gives a complete, empty array. They read the radar through a const pointer.
 */
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "frontend/headless/ScriptDriver.h"
#include "sim/Airport.h"
#include "sim/Scenery.h"
#include "base/Json.h"
#include "sim/FlightPlan.h"
#include "sim/Radar.h"

namespace {
std::string ClassNameOf(const TRoot& o) {
  int status = 0;
  // __cxa_demangle returns memory from malloc, so the pointer frees it with std::free, not delete.
  // When demangling fails, the mangled name is the answer.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(o).name(), nullptr, nullptr, &status),
                                               std::free);
  return status == 0 && name ? name.get() : typeid(o).name();
}
}  // namespace

std::string ObjectsJson(const TRadar* r) {
  TJson j;
  j.BeginArray();
  if (r)
    for (const auto& o : r->Objects) {
      j.BeginObject();
      j.Field("class", ClassNameOf(*o));
      j.Field("name", o->Name);
      j.Field("x", o->Location.x);
      j.Field("y", o->Location.y);
      // An object that is neither a city nor an airport gets no code member.
      if (auto* c = dynamic_cast<const TCity*>(o.get())) j.Field("code", c->CityName);
      if (auto* a = dynamic_cast<const TAirport*>(o.get())) j.Field("code", a->AirportName);
      j.EndObject();
    }
  j.EndArray();
  return j.Str();
}

std::string PlansJson(const TRadar* r) {
  TJson j;
  j.BeginArray();
  if (r)
    for (const auto& p : r->FlightPlans) {
      j.BeginObject();
      j.Field("code", p->Code);
      j.Field("heading", int(p->InitialHeading));
      j.Field("hold", int(p->Hold));
      j.Field("holdDirection", int(p->HoldDirection));
      j.Field("routeLength", p->RouteLength);
      // A missing end is written as empty text, so each plan has the same members.
      j.Field("origin", p->Origin ? p->Origin->Name : std::string());
      j.Field("destination", p->Destination ? p->Destination->Name : std::string());
      j.EndObject();
    }
  j.EndArray();
  return j.Str();
}
