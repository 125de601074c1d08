// The value classes of the scripts: CID, the fixed-point numbers CFixedPoint and
// CFixedPoint64 with their operators, CString, CKyvDate, CCountryTag and CNullTag, the
// arrays CArrayInt, CArrayFix, CArrayFix64 and CArrayFloat, CCountryTagList, the
// requested production queue CList_CSubUnitConstructionEntry, CGoodsValues and
// CResourceValues, in three groups of the script interface (scripting/luabindinglist.h).
//
// Arithmetic between a fixed-point object and a Lua number works on the number rounded
// the way the CFixedPoint constructor rounds it (to thousandths, through single
// precision). Object op number gives an object; number op object gives a plain number,
// so a script that starts a sum with a number keeps computing in numbers.
//
// A CFixedPoint divided by zero gives raw -1 (-0.001), as the game's own arithmetic does.
// A CFixedPoint64 divided by zero is a script error: a Lua error in the calling script,
// never an integer division by zero.
//
// Array elements are range-checked: SetAt and GetAt with an index below 0 or at or
// beyond the size raise a Lua error and change nothing. The elements of the fixed-point
// arrays are returned as copies, so a value a script keeps stays valid after the array
// is collected.

#include "ai/aiscript.h"
#include "core/array.h"
#include "core/fixedpoint.h"
#include "core/list.h"
#include "core/string.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "diplomaticactions/diploscore.h"
#include "defs/goodspool.h"
#include "scripting/luabinding.h"
#include "scripting/luaiterate.h"
#include "scripting/luavaluetypes.h"
#include "technology/subunitdefinitions.h"
#include "text/kyvdate.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include <cstring>
#include <locale>
#include <sstream>

namespace
{
// The largest array a script may make: far beyond any real use (a slot per province is a
// few ten thousand), small enough that a mistaken size cannot take the machine's memory.
constexpr int MAX_SCRIPT_ARRAY_SIZE = 1 << 20;

// The size a script gives an array's constructor: the number truncated toward zero. The
// array is made through the conversion to size_t, which refuses a size below 0 or above
// the limit with a script error.
struct SScriptArraySize
{
	double requested = 0.0;

	operator size_t() const
	{
		if (!(requested > -1.0 && requested < MAX_SCRIPT_ARRAY_SIZE + 1.0))
			throw CScriptError("array size " + std::to_string(requested) + " is outside 0.." +
			                   std::to_string(MAX_SCRIPT_ARRAY_SIZE));
		return static_cast<size_t>(requested);
	}
};
}  // namespace

namespace luabind
{
template <>
struct default_converter<SScriptArraySize> : native_converter_base<SScriptArraySize>
{
	static int compute_score(lua_State* L, int index) { return lua_type(L, index) == LUA_TNUMBER ? 0 : -1; }
	SScriptArraySize from(lua_State* L, int index) { return SScriptArraySize{lua_tonumber(L, index)}; }
	void to(lua_State* L, const SScriptArraySize& size) { lua_pushnumber(L, size.requested); }
};
template <>
struct default_converter<const SScriptArraySize&> : default_converter<SScriptArraySize>
{
};
}  // namespace luabind

namespace
{
using FixedPointDetail::DivThousandths;
using FixedPointDetail::MulThousandths;
using FixedPointDetail::Wrap32;

// The raw value a Lua number stands for next to a CFixedPoint.
int32_t RawOf(float x)
{
	return CFixedPoint(x).GetRaw();
}

float ThousandthsToNumber(int64_t raw)
{
	return static_cast<float>(static_cast<double>(raw) / 1000.0);
}

// CFixedPoint ---------------------------------------------------------------------------

CFixedPoint AddFix(const CFixedPoint& a, const CFixedPoint& b) { return a + b; }
CFixedPoint AddFixNumber(const CFixedPoint& a, float x) { return a + CFixedPoint::FromRaw(RawOf(x)); }
float AddNumberFix(float x, const CFixedPoint& a)
{
	return ThousandthsToNumber(FixedPointDetail::Add32(RawOf(x), a.GetRaw()));
}

CFixedPoint SubFix(const CFixedPoint& a, const CFixedPoint& b) { return a - b; }
CFixedPoint SubFixNumber(const CFixedPoint& a, float x) { return a - CFixedPoint::FromRaw(RawOf(x)); }
float SubNumberFix(float x, const CFixedPoint& a)
{
	return ThousandthsToNumber(FixedPointDetail::Sub32(RawOf(x), a.GetRaw()));
}

CFixedPoint MulFix(const CFixedPoint& a, const CFixedPoint& b) { return a * b; }
CFixedPoint MulFixNumber(const CFixedPoint& a, float x) { return a * CFixedPoint::FromRaw(RawOf(x)); }
float MulNumberFix(float x, const CFixedPoint& a)
{
	return ThousandthsToNumber(MulThousandths(RawOf(x), a.GetRaw()));
}

CFixedPoint DivFix(const CFixedPoint& a, const CFixedPoint& b) { return a / b; }
CFixedPoint DivFixNumber(const CFixedPoint& a, float x) { return a / CFixedPoint::FromRaw(RawOf(x)); }
float DivNumberFix(float x, const CFixedPoint& a)
{
	if (a.GetRaw() == 0)
		return ThousandthsToNumber(-1);
	return ThousandthsToNumber(DivThousandths(RawOf(x), a.GetRaw()));
}

bool EqualFix(const CFixedPoint& a, const CFixedPoint& b) { return a == b; }
bool LessFix(const CFixedPoint& a, const CFixedPoint& b) { return a < b; }
bool LessEqualFix(const CFixedPoint& a, const CFixedPoint& b) { return a <= b; }
float GetFix(const CFixedPoint& a) { return a.Get(); }
int GetTruncatedFix(const CFixedPoint& a) { return a.GetTruncated(); }

// The standard C++ stream's default form of a number, in the "C" locale.
template <class Number>
std::string StreamText(Number value)
{
	std::ostringstream text;
	text.imbue(std::locale::classic());
	text << value;
	return text.str();
}

std::string FixToString(const CFixedPoint& a) { return StreamText(a.Get()); }

// CFixedPoint64 -------------------------------------------------------------------------

CFixedPoint64 AddFix64(const CFixedPoint64& a, const CFixedPoint64& b) { return a + b; }
CFixedPoint64 SubFix64(const CFixedPoint64& a, const CFixedPoint64& b) { return a - b; }
CFixedPoint64 MulFix64(const CFixedPoint64& a, const CFixedPoint64& b) { return a * b; }
CFixedPoint64 DivFix64(const CFixedPoint64& a, const CFixedPoint64& b)
{
	if (b.GetRaw() == 0)
		throw CScriptError("CFixedPoint64 division by zero");
	return a / b;
}
bool EqualFix64(const CFixedPoint64& a, const CFixedPoint64& b) { return a == b; }
bool LessFix64(const CFixedPoint64& a, const CFixedPoint64& b) { return a < b; }
bool LessEqualFix64(const CFixedPoint64& a, const CFixedPoint64& b) { return a <= b; }
float GetFix64(const CFixedPoint64& a) { return a.Get(); }
// The floor of the value, as a 32-bit number.
int GetTruncatedFix64(const CFixedPoint64& a) { return static_cast<int32_t>(a.GetTruncated()); }
std::string Fix64ToString(const CFixedPoint64& a)
{
	return StreamText(static_cast<double>(a.GetRaw()) * (1.0 / 32768.0));
}

// CString -------------------------------------------------------------------------------

const char* GetStringText(const CString& text) { return text.GetCharPtr(); }
bool EqualString(const CString& a, const CString& b) { return a.GetStdString() == b.GetStdString(); }
std::string StringToString(const CString& text) { return text.GetStdString(); }

// CKyvDate ------------------------------------------------------------------------------

int GetDateYear(const CKyvDate& date) { return date.GetYear(); }
int GetDateMonth(const CKyvDate& date) { return date.GetMonthOfYear(); }
int GetDateDay(const CKyvDate& date) { return date.GetDayOfMonth(); }
int GetDateTotalDays(const CKyvDate& date) { return date.GetTotalDays(); }
void AddDateDays(CKyvDate& date, int days) { date.AddDays(days); }

// CCountryTag ---------------------------------------------------------------------------

// The country, as the same kept reference for the same country every time.
luabind::object GetTagCountry(lua_State* L, const CCountryTag& tag)
{
	static const char key = 0;
	return KeptScriptReference(L, &key, tag.GetIndex(), tag.GetCountry());
}
const char* GetTagText(const CCountryTag& tag) { return tag.GetTag(); }
bool IsRealTag(const CCountryTag& tag) { return !tag.IsRebel(); }
int GetTagIndex(const CCountryTag& tag) { return tag.GetIndex(); }
bool IsValidTag(const CCountryTag& tag) { return !tag.IsNull(); }
bool EqualTag(const CCountryTag& a, const CCountryTag& b) { return a == b; }
std::string TagToString(const CCountryTag& tag) { return tag.GetTag(); }

// Arrays --------------------------------------------------------------------------------

template <class T>
void CheckArrayIndex(const CArray<T>& array, int index)
{
	if (!array.IsValidIndex(index))
		throw CScriptError("array index " + std::to_string(index) + " is outside 0.." +
		                   std::to_string(array.GetSize() - 1));
}

template <class T>
void SetArrayAt(CArray<T>& array, int index, const T& value)
{
	CheckArrayIndex(array, index);
	array.SetAt(index, value);
}

template <class T>
T GetArrayAt(const CArray<T>& array, int index)
{
	CheckArrayIndex(array, index);
	return array.GetAt(index);
}

template <class T>
int GetArraySize(const CArray<T>& array)
{
	return array.GetSize();
}

template <class T>
luabind::scope ArrayClass(const char* name)
{
	return luabind::class_<CArray<T>>(name)
		.def(luabind::constructor<SScriptArraySize>())
		.def("SetAt", &SetArrayAt<T>)
		.def("GetAt", &GetArrayAt<T>)
		.def("GetSize", &GetArraySize<T>);
}
// The requested production queue ------------------------------------------------------

bool IsQueueEmpty(const CSubUnitConstructionQueue& queue) { return queue.IsEmpty(); }
int GetQueueSize(const CSubUnitConstructionQueue& queue) { return queue.GetSize(); }
// Copies: an entry a script keeps stays valid when the game removes it from the queue. An
// empty queue has no entry to give: a Lua error.
CSubUnitConstructionEntry GetQueueHead(const CSubUnitConstructionQueue& queue)
{
	for (const CSubUnitConstructionEntry& entry : queue)
		return entry;
	throw CScriptError("GetHeadData of an empty list");
}
CSubUnitConstructionEntry GetQueueTail(const CSubUnitConstructionQueue& queue)
{
	for (const CSubUnitConstructionQueue::CNode* node = queue.GetTail(); node != nullptr; node = node->GetPrev())
		if (!node->IsRemoved())
			return node->GetData();
	throw CScriptError("GetTailData of an empty list");
}
bool RemoveQueueHead(CSubUnitConstructionQueue& queue) { return queue.RemoveHead(); }
bool RemoveQueueTail(CSubUnitConstructionQueue& queue) { return queue.RemoveTail(); }
bool RemoveQueueEntry(CSubUnitConstructionQueue& queue, const CSubUnitConstructionEntry& entry)
{
	return AIScript::RemoveSubUnitRequest(queue, entry);
}
}  // namespace

void PushScriptValue(lua_State* L, const CFixedPoint& value)
{
	luabind::object(L, value).push(L);
}

void PushScriptValue(lua_State* L, const CFixedPoint64& value)
{
	luabind::object(L, value).push(L);
}

void PushScriptValue(lua_State* L, const CKyvDate& value)
{
	luabind::object(L, value).push(L);
}

// A tag is a plain value that no script call can change: the value made for a tag (its
// text and index, held as the identity of the kept value) is kept in the state and handed
// out again for the same tag, so that the scripts' many tags make no new object each.
void PushScriptValue(lua_State* L, const CCountryTag& value)
{
	static const char key = 0;
	static_assert(sizeof(CCountryTag) <= sizeof(void*), "a tag's bytes fit a light userdata");
	void* identity = nullptr;
	std::memcpy(&identity, &value, sizeof value);
	const int position = value.GetIndex();
	if (position > 0 && PushKeptReference(L, &key, position, identity))
		return;
	luabind::object(L, value).push(L);
	if (position > 0)
		KeepReference(L, &key, position, identity);
}

void PushScriptValue(lua_State* L, const CString& value)
{
	luabind::object(L, value).push(L);
}

void PushScriptQueue(lua_State* L, CSubUnitConstructionQueue* queue)
{
	if (queue == nullptr)
		lua_pushnil(L);
	else
		luabind::object(L, queue).push(L);
}

void CResourceValues::Clear()
{
	*this = CResourceValues();
}

void CResourceValues::GetResourceValues(CCountry& country, int goods)
{
	if (goods < 0 || goods >= CGoodsPool::_GC_NUMOF_)
		throw CScriptError("CResourceValues:GetResourceValues: no goods category " + std::to_string(goods));
	auto value = [](const CFixedPoint& amount) { return static_cast<float>(amount.GetRaw()) / 1000.0f; };
	vDailyExpense = country.AICalculateExpense(goods);
	vDailyHome = value(country.GetGoodsPool(CCountry::POOL_HOME).Get(goods));
	vConvoyedIn = value(country.GetGoodsPool(CCountry::POOL_CONVOYED_IN).Get(goods));
	vPool = value(country.GetPool().Get(goods));
	vDailyIncome = value(country.GetDailyIncome(goods));
	vDailyBalance = value(country.GetDailyBalance(goods));
}

// The ids, the arrays, the requested production queue and the goods records. The queue's
// entries (CSubUnitConstructionEntry) are registered with the buildings.
void RegisterValueArrayScriptClasses(lua_State* L)
{
	using luabind::class_;
	using luabind::constructor;
	luabind::module(L)[(
		class_<CID>("CID").def(constructor<>()),
		ArrayClass<float>("CArrayFloat"),
		ArrayClass<CFixedPoint>("CArrayFix"),
		ArrayClass<CFixedPoint64>("CArrayFix64"),
		ArrayClass<int>("CArrayInt"),
		class_<CSubUnitConstructionQueue>("CList_CSubUnitConstructionEntry")
			.def("IsEmpty", &IsQueueEmpty)
			.def("GetSize", &GetQueueSize)
			.def("GetHeadData", &GetQueueHead)
			.def("GetTailData", &GetQueueTail)
			.def("RemoveHead", &RemoveQueueHead)
			.def("RemoveTail", &RemoveQueueTail)
			.def("Remove", &RemoveQueueEntry),
		class_<CResourceValues>("CResourceValues")
			.def(constructor<>())
			.def_readwrite("vDailyExpense", &CResourceValues::vDailyExpense)
			.def_readwrite("vDailyHome", &CResourceValues::vDailyHome)
			.def_readwrite("vConvoyedIn", &CResourceValues::vConvoyedIn)
			.def_readwrite("vPool", &CResourceValues::vPool)
			.def_readwrite("vDailyIncome", &CResourceValues::vDailyIncome)
			.def_readwrite("vDailyBalance", &CResourceValues::vDailyBalance)
			.def("GetResourceValues", &CResourceValues::GetResourceValues),
		class_<CGoodsValues>("CGoodsValues")
			.def(constructor<>())
			.def_readwrite("vMoney", &CGoodsValues::vMoney)
			.def_readwrite("vFuel", &CGoodsValues::vFuel)
			.def_readwrite("vCrudeOil", &CGoodsValues::vCrudeOil)
			.def_readwrite("vMetal", &CGoodsValues::vMetal)
			.def_readwrite("vEnergy", &CGoodsValues::vEnergy)
			.def_readwrite("vRareMaterials", &CGoodsValues::vRareMaterials)
			.def_readwrite("vSupplies", &CGoodsValues::vSupplies))];
}

// The fixed-point numbers, the strings, the dates and the country tags.
void RegisterValueScalarScriptClasses(lua_State* L)
{
	using luabind::class_;
	using luabind::constructor;
	luabind::module(L)[(
		class_<CFixedPoint>("CFixedPoint")
			.def(constructor<>())
			.def(constructor<float>())
			.def("Get", &GetFix)
			.def("GetTruncated", &GetTruncatedFix)
			.def("__add", &AddFix)
			.def("__add", &AddFixNumber)
			.def("__add", &AddNumberFix)
			.def("__sub", &SubFix)
			.def("__sub", &SubFixNumber)
			.def("__sub", &SubNumberFix)
			.def("__mul", &MulFix)
			.def("__mul", &MulFixNumber)
			.def("__mul", &MulNumberFix)
			.def("__div", &DivFix)
			.def("__div", &DivFixNumber)
			.def("__div", &DivNumberFix)
			.def("__eq", &EqualFix)
			.def("__lt", &LessFix)
			.def("__le", &LessEqualFix)
			.def("__tostring", &FixToString),
		class_<CFixedPoint64>("CFixedPoint64")
			.def(constructor<>())
			.def(constructor<float>())
			.def("Get", &GetFix64)
			.def("GetTruncated", &GetTruncatedFix64)
			.def("GetRounded", &GetTruncatedFix64)
			.def("__add", &AddFix64)
			.def("__sub", &SubFix64)
			.def("__mul", &MulFix64)
			.def("__div", &DivFix64)
			.def("__eq", &EqualFix64)
			.def("__lt", &LessFix64)
			.def("__le", &LessEqualFix64)
			.def("__tostring", &Fix64ToString),
		class_<CString>("CString")
			.def(constructor<const char*>())
			.def("GetCharPtr", &GetStringText)
			.def("GetString", &GetStringText)
			.def("__eq", &EqualString)
			.def("__tostring", &StringToString),
		class_<CKyvDate>("CKyvDate")
			.def("GetYear", &GetDateYear)
			.def("GetMonthOfYear", &GetDateMonth)
			.def("GetDayOfMonth", &GetDateDay)
			.def("GetTotalDays", &GetDateTotalDays)
			.def("AddDays", &AddDateDays),
		class_<CCountryTag>("CCountryTag")
			.def("GetCountry", &GetTagCountry)
			.def("GetTag", &GetTagText)
			.def("IsReal", &IsRealTag)
			.def("GetIndex", &GetTagIndex)
			.def("IsValid", &IsValidTag)
			.def("__eq", &EqualTag)
			.def("__tostring", &TagToString),
		class_<CNullTag, CCountryTag>("CNullTag").def(constructor<>()))];
}

void RegisterTagListScriptClasses(lua_State* L)
{
	luabind::module(L)[luabind::class_<CList<CCountryTag>>("CCountryTagList")];
}
