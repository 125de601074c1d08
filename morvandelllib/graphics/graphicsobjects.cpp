// CGraphics: creating, placing and removing graphical objects, timed objects, the
// mouse registrations and the input hit test.

#include "graphics/cameraview.h"
#include "graphics/graphics.h"

#include "objects/polyline.h"
#include "graphics/texturehandler.h"
#include "gui/collisionobserver.h"
#include "log/logstream.h"
#include "objects/textsprite.h"
#include "objects/animatedsprite.h"
#include "objects/lighttype.h"
#include "objects/maptext.h"
#include "objects/object2d.h"
#include "objects/piechart.h"
#include "objects/polyline.h"
#include "objects/animatedsprite.h"
#include "objects/spritetype.h"
#include "platform/clock.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------
// Creation

C2dObject* CGraphics::CreateSprite(const CString& typeName, C2dObject* parent, bool overlay, const CString& text)
{
	// The type is looked up by name in the sprite table only. An unknown name and a type that
	// yields no 2D instance both end in the same logged error and a null return, so callers must
	// check the result.
	CObjectType* type = m_SpriteTypeTable.Find(typeName);
	C2dObject* object = type ? type->Create2dInstance(*this, m_Resolution.first, m_Resolution.second) : nullptr;
	if (!object)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: no sprite type \"" << typeName << "\" to create a sprite from\n";
		return nullptr;
	}
	// From here m_OwnedObjects holds the object, and DeleteAllObjects deletes it unless
	// RemoveObject or ForgetObject takes it out first.
	m_OwnedObjects.push_back(object);
	if (!text.IsEmpty())
		object->SetFormattedText(*this, CString(), text, CString(), 0, 0, 0, 0, 2, 1);
	// The overlay flag wins over the parent: with overlay set, a given parent is ignored. Without
	// it, a null parent means the root object.
	object->AttachToParent(overlay ? m_pOverlayRoot : parent ? parent : m_pRootObject);
	// A created sprite shows at once (showing takes its type's picture).
	object->Show();
	return object;
}

C2dObject* CGraphics::CreateTexturedSprite(const CString& typeName, const CString& textureFile, C2dObject* parent)
{
	// dynamic_cast of a null pointer gives null, so a missing name and a type that is not a
	// CSpriteType are both caught by the one check below.
	auto* type = dynamic_cast<CSpriteType*>(m_SpriteTypeTable.Find(typeName));
	if (type == nullptr)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: no sprite type \"" << typeName << "\" to create a sprite from\n";
		return nullptr;
	}
	auto* object = new CAnimatedSprite(static_cast<uint16_t>(m_Resolution.first),
	                                   static_cast<uint16_t>(m_Resolution.second), textureFile, type, this);
	// The type stays loaded while the sprite lives: its frame size is the sprite's.
	object->HoldSpriteType();
	m_OwnedObjects.push_back(object);
	object->AttachToParent(parent ? parent : m_pRootObject);
	object->Show();
	return object;
}

C2dObject* CGraphics::CreateLineObject(C2dObject* parent)
{
	return CreatePolylineObject(parent);
}

CPolylineObject* CGraphics::CreatePolylineObject(C2dObject* parent)
{
	// Show is not called here, unlike in the two sprite creators above. The object is only
	// recorded as owned and linked into the tree.
	auto* object = new CPolylineObject(static_cast<uint16_t>(m_Resolution.first),
	                                   static_cast<uint16_t>(m_Resolution.second), this);
	m_OwnedObjects.push_back(object);
	object->AttachToParent(parent ? parent : m_pRootObject);
	return object;
}

CChartObject* CGraphics::CreateChartObject(C2dObject* parent)
{
	CChartObject* object = new CChartObject(static_cast<uint16_t>(m_Resolution.first),
	                                        static_cast<uint16_t>(m_Resolution.second), this);
	m_OwnedObjects.push_back(object);
	object->AttachToParent(parent ? parent : m_pRootObject);
	return object;
}

CGraphicalObject* CGraphics::CreateObject(const CString& typeName, CScene* scene)
{
	// The object type table is separate from the sprite type table, so one name may stand in both.
	// The new object is not entered in m_OwnedObjects by this method; DeleteObject is the
	// counterpart that removes it.
	CObjectType* type = m_ObjectTypeTable.Find(typeName);
	CGraphicalObject* object = type ? type->CreateInstance(*this) : nullptr;
	if (!object)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: no object type \"" << typeName << "\" to create an object from\n";
		return nullptr;
	}
	if (scene)
		scene->AddObject(object);
	return object;
}

// ---------------------------------------------------------------------------------------
// Objects handed to a receiver, and objects made by their type's own creator

CGraphicalObject* CGraphics::CreateObjectFor(const CString& typeName, IObjectReceiver* receiver)
{
	// Works as CreateObject does, but hands the object to any IObjectReceiver instead of a scene.
	// With a null receiver the returned pointer is all this method passes on, and the caller must
	// keep it.
	CObjectType* type = m_ObjectTypeTable.Find(typeName);
	CGraphicalObject* object = type ? type->CreateInstance(*this) : nullptr;
	if (!object)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: no object type \"" << typeName << "\" to create an object from\n";
		return nullptr;
	}
	if (receiver)
		receiver->AddObject(object);
	return object;
}

namespace
{
// The named type's creator of that kind, or null after logging why there is none.
template <typename TCreator>
TCreator* FindCreator(CObjectType* type, const CString& typeName, const char* what)
{
	// The argument what is only the noun put into the log messages, such as "arrow". The two
	// causes are logged apart: no type of that name, or a type that cannot make this kind of
	// object.
	if (!type)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: no object type \"" << typeName << "\" to make the " << what
		                                 << " from\n";
		return nullptr;
	}
	// The cast asks whether the type's class also derives from TCreator, so a type gains a new
	// ability by inheriting the creator interface, with no change here.
	TCreator* creator = dynamic_cast<TCreator*>(type);
	if (!creator)
	{
		// The placeholder of a keyword whose type is not built yet makes nothing either.
		if (const CPlaceholderType* placeholder = dynamic_cast<const CPlaceholderType*>(type))
			LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: the object type \"" << typeName << "\" (\""
			                                 << placeholder->GetKeyword() << "\", not built yet) makes no " << what
			                                 << "\n";
		else
			LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: the object type \"" << typeName << "\" makes no " << what
			                                 << "\n";
	}
	return creator;
}
} // namespace

CGraphicalObject* CGraphics::CreateObjectFor(const CString& typeName, CScene* scene, int value, const CString& text,
                                             int second, float third)
{
	// FindCreator has already logged the reason when it returns null. If the creator itself
	// returns null, nothing is logged here and the scene is left untouched.
	IMapTextCreator* creator =
	    FindCreator<IMapTextCreator>(m_ObjectTypeTable.Find(typeName), typeName, "animated map text");
	CGraphicalObject* object = creator ? creator->CreateMapText(*this, value, text, second, third) : nullptr;
	if (object && scene)
		scene->AddObject(object);
	return object;
}

CGraphicalObject* CGraphics::CreateObjectFor(const CString& typeName, CScene* scene, const int32_t (&values)[32])
{
	// The parameter is a reference to an array of exactly 32 values, so the compiler rejects an
	// array of another length and CreateArrow gets the length with the type.
	IArrowCreator* creator = FindCreator<IArrowCreator>(m_ObjectTypeTable.Find(typeName), typeName, "arrow");
	CGraphicalObject* object = creator ? creator->CreateArrow(*this, values) : nullptr;
	if (object && scene)
		scene->AddObject(object);
	return object;
}

CGraphicalObject* CGraphics::CreateMapText(const CString& typeName, IObjectReceiver* receiver,
                                           const CMatrix4x4& placement, const CString& text, uint32_t color,
                                           float size)
{
	// This asks for the concrete CMapTextType rather than the IMapTextCreator interface used by
	// the overload above, so a type that only implements that interface is refused and logged
	// here.
	CMapTextType* type = FindCreator<CMapTextType>(m_ObjectTypeTable.Find(typeName), typeName, "map text");
	CGraphicalObject* object = type ? type->CreateMapText(placement, text, color, size) : nullptr;
	if (object && receiver)
		receiver->AddObject(object);
	return object;
}

// ---------------------------------------------------------------------------------------
// Removal and placing

void CGraphics::RemoveObject(C2dObject* object, bool defer)
{
	// Null is accepted and ignored. With defer set, the object leaves the tree and the lists now
	// but stays allocated in m_DeletionQueue until HitTest empties that queue, so code further up
	// the call chain may still be using it.
	if (!object)
		return;
	// 1.-2.
	object->Hide();
	// Unlinked whether owned or not: a deleted object must not stay in the tree.
	object->Unlink();
	// The last element fills the gap and the tail is dropped, which avoids shifting the rest but
	// does not keep the order: removing B from A, B, C, D leaves A, D, C. Code must not rely on
	// the order of m_OwnedObjects.
	const auto owned = std::find(m_OwnedObjects.begin(), m_OwnedObjects.end(), object);
	if (owned != m_OwnedObjects.end())
	{
		*owned = m_OwnedObjects.back();
		m_OwnedObjects.pop_back();
	}
	// 3.
	const auto entry = std::find_if(m_CollisionEntries.begin(), m_CollisionEntries.end(),
	                                [object](const SRegistration& registration) { return registration.object == object; });
	if (entry != m_CollisionEntries.end())
		m_CollisionEntries.erase(entry);
	// 4.
	if (defer)
		m_DeletionQueue.push_front(object);
	else
		delete object;
}

void CGraphics::ForgetObject(C2dObject* object)
{
	// Gives up ownership without deleting: the object leaves the tree and m_OwnedObjects, and
	// whoever calls this becomes responsible for its lifetime. Collision entries naming the object
	// are not touched. The pointer must not be null.
	object->Detach();
	const auto owned = std::find(m_OwnedObjects.begin(), m_OwnedObjects.end(), object);
	if (owned != m_OwnedObjects.end())
		m_OwnedObjects.erase(owned);
}

void CGraphics::DeleteObject(CGraphicalObject* object, CScene* scene)
{
	if (!object)
		return;
	// 1.-2.
	object->Hide();
	// The object's own user value, when set, names the scene that holds it and overrides the
	// argument, which serves only as a fallback. The static_cast checks nothing, so an object
	// passed here must have a user value that is either null or a CScene.
	CScene* container = object->GetUserValue() ? static_cast<CScene*>(object->GetUserValue()) : scene;
	if (container)
		container->RemoveObject(object);
	// 3. Only the first pick entry of the object goes.
	const auto entry = std::find_if(m_PickEntries.begin(), m_PickEntries.end(), [object](const SRegistration& e) {
		// A marked entry already counts as removed, so it must not be found a second time.
		return !e.marked && e.object == object;
	});
	if (entry != m_PickEntries.end())
	{
		// While HitTest walks the list, erasing the entry could pull the current element from
		// under the loop. It is marked instead and swept by SetPickEntriesWalked(false). Its
		// object pointer is dead after the delete below, so readers must test marked before they
		// use it.
		if (m_WalkingPickEntries)
			entry->marked = true;
		else
			m_PickEntries.erase(entry);
	}
	// 4.
	delete object;
}

void CGraphics::AttachToRoot(C2dObject* object)
{
	object->AttachToParent(m_pRootObject);
}

void CGraphics::AttachToOverlay(C2dObject* object)
{
	// The object has to leave its present parent before it is linked under another one.
	object->Detach();
	object->AttachToParent(m_pOverlayRoot);
}

void CGraphics::AttachObject(C2dObject* object, C2dObject* parent)
{
	object->Detach();
	object->AttachToParent(parent ? parent : m_pRootObject);
}

void CGraphics::InsertObject(C2dObject* object, C2dObject* target)
{
	// Detached before any neighbour is read, so the object cannot turn up as its own sibling in
	// the search below.
	object->Detach();
	CGraphicalObject* place = target ? target : m_pRootObject;
	// A place without a following sibling but with children, such as a root that stands alone, is
	// replaced by its second child. With children A and B under the root and no target, B becomes
	// the place and the order ends as A, object, B.
	if (!place->GetNext() && place->GetFirstChild())
	{
		CGraphicalObject* next = place->GetFirstChild()->GetNext();
		if (!next)
		{
			// No sibling to link before: the object becomes the last child.
			object->AttachToParent(place);
			return;
		}
		place = next;
	}
	CGraphicalObject* previous = place->GetPrevious();
	if (!previous)
	{
		// A target outside any tree: the object follows it as its last child.
		object->AttachToParent(place);
		return;
	}
	object->LinkBefore(place);
}

void CGraphics::DetachObject(CGraphicalObject* object)
{
	object->Detach();
}

void CGraphics::HideAllObjects()
{
	// The lambda is held in a std::function because it has to call itself by name. Siblings are
	// handled by the loop and children by recursion, so the call depth follows the depth of the
	// tree and not the number of objects.
	std::function<void(CGraphicalObject*)> hide = [&](CGraphicalObject* node) {
		for (; node; node = node->GetNext())
		{
			node->Hide();
			hide(node->GetFirstChild());
		}
	};
	hide(m_pRootObject);
}

// ---------------------------------------------------------------------------------------
// Timed objects

void CGraphics::AddTimedObject(CGraphicalObject* object, CScene* container)
{
	// The start time is taken here, so the object's age counts from this call. The container is
	// kept for the later DeleteObject call, which uses it when the object has no scene in its user
	// value.
	const float now = static_cast<float>(m_pClock->GetTime());
	object->Show();
	m_TimedObjects.push_back(STimedObject{object, container, now, false});
}

void CGraphics::UpdateTimedObjects()
{
	const float now = static_cast<float>(m_pClock->GetTime());
	for (STimedObject& timed : m_TimedObjects)
	{
		if (timed.marked)
			continue;
		// Each object is given its age, not the clock time: started at 12.5 and updated at 14.0,
		// it gets 1.5. IsFinished is asked before the new age is set, so an object that this age
		// finishes is deleted by a later update.
		if (!timed.object->IsFinished())
			timed.object->SetFloatValue(now - timed.start);
		else
		{
			// DeleteObject frees the object, so the entry's pointer is cleared and the entry
			// marked at once.
			DeleteObject(timed.object, timed.container);
			timed.object = nullptr;
			timed.marked = true;
		}
	}
	// Entries are dropped only after the loop, since removing one inside the range-for would
	// invalidate its iterator.
	m_TimedObjects.remove_if([](const STimedObject& timed) { return timed.marked; });
}

// ---------------------------------------------------------------------------------------
// Registrations and the hit test

void CGraphics::AddCollisionEntry(C2dObject* object, TCollisionObserver* observer)
{
	// The order of entries matters when an object has several: HitTest takes the first one whose
	// observer is enabled, so an earlier registration comes before a later one.
	m_CollisionEntries.push_back(SRegistration{observer, object, false});
}

void CGraphics::AddCollisionEntryAfter(C2dObject* object, TCollisionObserver* observer, C2dObject* reference)
{
	// Both observer and object must match the reference. With entries R, X the new one goes
	// between them, giving R, new, X. If R is last or not found, the new entry goes to the end.
	const auto found = std::find_if(m_CollisionEntries.begin(), m_CollisionEntries.end(),
	                                [&](const SRegistration& e) { return e.observer == observer && e.object == reference; });
	if (found != m_CollisionEntries.end() && found + 1 != m_CollisionEntries.end())
		m_CollisionEntries.insert(found + 1, SRegistration{observer, object, false});
	else
		m_CollisionEntries.push_back(SRegistration{observer, object, false});
}

void CGraphics::RemoveCollisionEntry(C2dObject* object, TCollisionObserver* observer)
{
	// One call takes out one registration, the first match. An object added twice for the same
	// observer needs two calls.
	const auto found = std::find_if(m_CollisionEntries.begin(), m_CollisionEntries.end(),
	                                [&](const SRegistration& e) { return e.observer == observer && e.object == object; });
	if (found != m_CollisionEntries.end())
		m_CollisionEntries.erase(found);
}

void CGraphics::AddPickEntry(CGraphicalObject* object, TCollisionObserver* observer)
{
	m_PickEntries.push_back(SRegistration{observer, object, false});
}

bool CGraphics::RemovePickEntry(TCollisionObserver* observer, CGraphicalObject* object)
{
	// Returns whether a live entry was found. An entry already marked during a walk does not
	// count, so a second removal of the same pair returns false even before the sweep.
	const auto found = std::find_if(m_PickEntries.begin(), m_PickEntries.end(), [&](const SRegistration& e) {
		return !e.marked && e.observer == observer && e.object == object;
	});
	if (found == m_PickEntries.end())
		return false;
	if (m_WalkingPickEntries)
		found->marked = true;
	else
		m_PickEntries.erase(found);
	return true;
}

void CGraphics::ClearPickEntries()
{
	// During a walk the entries stay in place and are only marked. HitTest skips them, and they
	// are freed when the walk ends.
	if (m_WalkingPickEntries)
		for (SRegistration& entry : m_PickEntries)
			entry.marked = true;
	else
		m_PickEntries.clear();
}

int CGraphics::GetPickEntryCount() const
{
	// Marked entries are left out, so the count is right at once after a removal in the middle of
	// a walk.
	return static_cast<int>(std::count_if(m_PickEntries.begin(), m_PickEntries.end(),
	                                      [](const SRegistration& e) { return !e.marked; }));
}

void CGraphics::SetPickEntriesWalked(bool walked)
{
	// Ending the walk is also the moment of cleanup: with the flag off, every entry marked in the
	// meantime is erased. A walk that is started must therefore be ended through this method.
	m_WalkingPickEntries = walked;
	if (!walked)
		m_PickEntries.remove_if([](const SRegistration& e) { return e.marked; });
}

void CGraphics::AddMouseObserver(TCollisionObserver* observer)
{
	// There is no object in this kind of registration. HitTest asks the observer itself whether it
	// contains the point.
	m_MouseObservers.push_back(SRegistration{observer, nullptr, false});
}

bool CGraphics::RemoveMouseObserver(TCollisionObserver* observer)
{
	const auto found = std::find_if(m_MouseObservers.begin(), m_MouseObservers.end(),
	                                [&](const SRegistration& e) { return e.observer == observer; });
	if (found == m_MouseObservers.end())
		return false;
	m_MouseObservers.erase(found);
	return true;
}

const std::vector<CGraphics::SRegistration>& CGraphics::HitTest(float x, float y)
{
	// 1.-2.
	m_HitObservers.clear();
	// Deferred objects are freed before any testing begins. Each is taken off the queue before its
	// delete, so the queue holds no dead pointer while a destructor runs.
	while (!m_DeletionQueue.empty())
	{
		C2dObject* object = m_DeletionQueue.front();
		m_DeletionQueue.pop_front();
		delete object;
	}
	// 3.
	m_MouseX = x;
	m_MouseY = y;
	// 4. The nearest picked object over every view under the pointer, reported once.
	float bestDistance = 100000.0f;
	// Points into m_PickEntries instead of copying, which works because entries are only marked
	// and not erased while the walking flag is set.
	const SRegistration* best = nullptr;
	m_WalkingPickEntries = true;
	for (CCameraView* view : m_CameraViews)
	{
		// Null slots in the view list are tolerated. Views may overlap; all that contain the point
		// are tried, and bestDistance is carried from one to the next.
		if (!view || !view->ContainsPoint(x, y) || !view->GetCamera().IsVisible())
			continue;
		const CVector3 ray = view->GetPickRay(x, y);
		const CMatrix4x4& viewMatrix = view->GetCamera().GetViewMatrix();
		if (!view->IsPickable())
			continue;
		for (const SRegistration& entry : m_PickEntries)
		{
			// The marked test must come first, because the object of a marked entry may already be
			// deleted.
			if (entry.marked || !entry.object->IsVisible() || !entry.object->IsActive(view))
				continue;
			CVector3 hit;
			const float distance = entry.object->HitTest(x, y, viewMatrix, ray, &hit, view->IsOrthographic());
			// Only distances above 1 and below 100000 count. The comparison is strict, so of two
			// objects at the same distance the one tested first stays: 40, 25, 25 picks the
			// second.
			if (distance > 1.0f && distance < bestDistance)
			{
				bestDistance = distance;
				best = &entry;
			}
		}
	}
	// The entry is copied before the sweep that follows, which may erase the element best points
	// to.
	if (best)
		m_HitObservers.push_back(*best);
	SetPickEntriesWalked(false);
	// 5.
	for (const SRegistration& entry : m_MouseObservers)
		if (entry.observer->IsEnabled() && entry.observer->ContainsPoint(x, y))
			m_HitObservers.push_back(entry);
	// 6. The top object first, at most one entry each.
	for (auto object = m_ObjectsUnderMouse.rbegin(); object != m_ObjectsUnderMouse.rend(); ++object)
	{
		// Collision entries are searched once per object under the mouse. An entry with a disabled
		// observer is passed over, so a later entry of the same object can still be taken.
		const auto found = std::find_if(m_CollisionEntries.begin(), m_CollisionEntries.end(),
		                                [&](const SRegistration& e) { return e.object == *object && e.observer->IsEnabled(); });
		if (found != m_CollisionEntries.end())
			m_HitObservers.push_back(*found);
	}
	// 7. Notified from the last collected to the first.
	for (auto entry = m_HitObservers.rbegin(); entry != m_HitObservers.rend(); ++entry)
		entry->observer->OnMouseOver();
	// The result is ordered pick entry, mouse observers, then 2D objects from the top down, while
	// OnMouseOver ran in the reverse order. The reference is to a member that the next HitTest
	// clears, so a caller who needs the list longer must copy it.
	return m_HitObservers;
}

// ---------------------------------------------------------------------------------------
// Text sprites, lights and the removal of types

C2dObject* CGraphics::CreateTextSprite(const CString& typeName, const CString& text, const CString& font,
                                       const CString& third, int a, int b, int c, int d, C2dObject* parent, int e,
                                       int f)
{
	// Only a missing name gets a new type. If the name already belongs to a type in the table,
	// that one is used whatever its box size.
	if (!m_SpriteTypeTable.Find(typeName))
	{
		// A text sprite type of its own for the texts of this name, kept for the next ones.
		m_SpriteTypeTable.Insert(new CTextSpriteType(typeName, this, CTextSpriteType::CREATED_BOX_WIDTH,
		                                             CTextSpriteType::CREATED_BOX_HEIGHT));
	}
	CObjectType* type = m_SpriteTypeTable.Find(typeName);
	C2dObject* object = type->Create2dInstance(*this, m_Resolution.first, m_Resolution.second);
	if (!object)
		return nullptr;
	m_OwnedObjects.push_back(object);
	object->Show();
	object->SetFormattedText(*this, text, font, third, a, b, c, d, e, f);
	object->AttachToParent(parent ? parent : m_pRootObject);
	return object;
}

CLight* CGraphics::CreateLight(const CString& typeName, CScene* scene)
{
	// As with sprites, a missing name and a type of another class both come out of the cast as
	// null.
	const CLightType* type = dynamic_cast<const CLightType*>(m_LightTypeTable.Find(typeName));
	if (!type)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: no light type \"" << typeName << "\" to create a light from\n";
		return nullptr;
	}
	CLight* light = type->CreateLight();
	// m_Lights is the list DeleteLights deletes from; the scene receives the same light in
	// addition.
	m_Lights.push_back(light);
	if (scene)
		scene->AddLight(light);
	return light;
}

void CGraphics::DeleteLights()
{
	// Deletes all lights made by CreateLight since the last call. The scenes that were given them
	// are not told here.
	for (CLight* light : m_Lights)
		delete light;
	m_Lights.clear();
}

void CGraphics::DeleteAllObjects()
{
	// Unlinked first, so that no object is deleted while another still points at it.
	for (C2dObject* object : m_OwnedObjects)
	{
		object->Hide();
		object->Detach();
	}
	// RemoveObject takes the object out of m_OwnedObjects itself, which is what makes this loop
	// end. Nothing is deferred, so the objects are gone before their types are deleted below.
	while (!m_OwnedObjects.empty())
		RemoveObject(m_OwnedObjects.back(), false);
	for (CHashTable<CObjectType>* table :
	     {&m_FontTable, &m_FontTable2, &m_SpriteTypeTable, &m_ObjectTypeTable, &m_LightTypeTable})
	{
		// The types are deleted first and the table emptied after, so that no entry is left
		// pointing at a deleted type.
		table->DeleteAll();
		table->Clear();
	}
	m_MeshShaders.clear();
	m_pTextureHandler->ReleaseAll();
}

void CGraphics::DeleteSpriteTypes(const std::vector<CString>& names)
{
	// Names that are not in the table are skipped silently, so a list may name types that were
	// never loaded or are already gone.
	for (const CString& name : names)
		if (CObjectType* type = m_SpriteTypeTable.Find(name))
		{
			m_SpriteTypeTable.Remove(name);
			delete type;
		}
}

void CGraphics::DeleteObjectTypes(const std::vector<CString>& names)
{
	for (const CString& name : names)
		if (CObjectType* type = m_ObjectTypeTable.Find(name))
		{
			// The resources are released while the type is still alive and in the table. The
			// sprite and light versions of this method have no such step.
			type->ReleaseResources(*this);
			m_ObjectTypeTable.Remove(name);
			delete type;
		}
}

void CGraphics::DeleteLightTypes(const std::vector<CString>& names)
{
	for (const CString& name : names)
		if (CObjectType* type = m_LightTypeTable.Find(name))
		{
			m_LightTypeTable.Remove(name);
			delete type;
		}
}
