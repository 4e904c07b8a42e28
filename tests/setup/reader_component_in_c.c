/* A reader component as the reader software's maker would write it: in C, against the
 * system's own COM headers and nothing of this program, so that it cannot share a mistake
 * with the program's declaration of the interface. Built for x86 and for x86-64; each
 * answers with its own bitness, so a test sees which one the program loaded. */
#define COBJMACROS
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

/* DllGetClassObject answers for this class id only. */
static const CLSID kReaderComponentClassId = {
    0x3EDD6A52, 0x1081, 0x11D3, {0xAB, 0x6C, 0x88, 0x1C, 0x60, 0xB4, 0x86, 0x10}};
/* ReaderInfoQueryInterface accepts this identifier and IID_IUnknown, and no other. */
static const IID kReaderInfoInterfaceId = {
    0x3EDD6A51, 0x1081, 0x11D3, {0xAB, 0x6C, 0x88, 0x1C, 0x60, 0xB4, 0x86, 0x10}};

/* Counts ReaderInfo objects only; the static factory is never counted, so DllCanUnloadNow ignores
   whether a factory is held. */
static LONG liveObjects = 0;

/* The interface in its slot order: IUnknown's three, then GetPartnerId, then GetSku. */
typedef struct ReaderInfo ReaderInfo;
/* Each entry takes the object itself as its first argument, as a COM table entry does. */
typedef struct ReaderInfoOperations {
    HRESULT(STDMETHODCALLTYPE* QueryInterface)(ReaderInfo* self, REFIID interfaceId, void** object);
    ULONG(STDMETHODCALLTYPE* AddRef)(ReaderInfo* self);
    ULONG(STDMETHODCALLTYPE* Release)(ReaderInfo* self);
    HRESULT(STDMETHODCALLTYPE* GetPartnerId)(ReaderInfo* self, BSTR* partnerId);
    HRESULT(STDMETHODCALLTYPE* GetSku)(ReaderInfo* self, BSTR* sku);
} ReaderInfoOperations;

/* operations must stay the first member, because a caller reaches the table through the object's
   first pointer-sized field. */
struct ReaderInfo {
    const ReaderInfoOperations* operations;
    LONG references;
};

/* Copies a wide literal into a new BSTR that the caller frees. A null out pointer gives E_POINTER;
   a failed allocation gives E_OUTOFMEMORY with *result left null. */
static HRESULT Answer(const wchar_t* text, BSTR* result) {
    if (result == NULL) return E_POINTER;
    *result = SysAllocString(text);
    return *result != NULL ? S_OK : E_OUTOFMEMORY;
}

static HRESULT STDMETHODCALLTYPE ReaderInfoQueryInterface(ReaderInfo* self, REFIID interfaceId,
                                                          void** object) {
    if (object == NULL) return E_POINTER;
    if (!IsEqualIID(interfaceId, &IID_IUnknown) &&
        !IsEqualIID(interfaceId, &kReaderInfoInterfaceId)) {
        *object = NULL;
        return E_NOINTERFACE;
    }
    *object = self;
    /* The caller's reference is added atomically, as in AddRef. */
    InterlockedIncrement(&self->references);
    return S_OK;
}

static ULONG STDMETHODCALLTYPE ReaderInfoAddRef(ReaderInfo* self) {
    return (ULONG)InterlockedIncrement(&self->references);
}

static ULONG STDMETHODCALLTYPE ReaderInfoRelease(ReaderInfo* self) {
    const LONG left = InterlockedDecrement(&self->references);
    if (left == 0) {
        /* The object came from HeapAlloc on the process heap, so it goes back there. The live
           count drops only afterwards. */
        HeapFree(GetProcessHeap(), 0, self);
        InterlockedDecrement(&liveObjects);
    }
    return (ULONG)left;
}

static HRESULT STDMETHODCALLTYPE ReaderInfoGetPartnerId(ReaderInfo* self, BSTR* partnerId) {
    (void)self;
    /* sizeof(void*) is 4 only in the x86 build, so the literal is fixed when each build is
       compiled. */
    return Answer(sizeof(void*) == 4 ? L"PARTENAIRE-32" : L"PARTENAIRE-64", partnerId);
}

static HRESULT STDMETHODCALLTYPE ReaderInfoGetSku(ReaderInfo* self, BSTR* sku) {
    (void)self;
    return Answer(sizeof(void*) == 4 ? L"LECTEUR-32" : L"LECTEUR-64", sku);
}

/* Initialised in the struct's member order, which is the slot order callers index into. */
static const ReaderInfoOperations kReaderInfoOperations = {
    ReaderInfoQueryInterface, ReaderInfoAddRef, ReaderInfoRelease, ReaderInfoGetPartnerId,
    ReaderInfoGetSku};

/* The class factory, in the system's own IClassFactory layout; one static object. */
static HRESULT STDMETHODCALLTYPE FactoryQueryInterface(IClassFactory* self, REFIID interfaceId,
                                                       void** object) {
    /* Returns the static factory without adding a reference, because FactoryAddRef and
       FactoryRelease keep no count. */
    if (object == NULL) return E_POINTER;
    if (!IsEqualIID(interfaceId, &IID_IUnknown) && !IsEqualIID(interfaceId, &IID_IClassFactory)) {
        *object = NULL;
        return E_NOINTERFACE;
    }
    *object = self;
    return S_OK;
}

/* The factory lives as long as the library, so both counting calls return fixed numbers and
   nothing is ever freed. */
static ULONG STDMETHODCALLTYPE FactoryAddRef(IClassFactory* self) {
    (void)self;
    return 2;
}

static ULONG STDMETHODCALLTYPE FactoryRelease(IClassFactory* self) {
    (void)self;
    return 1;
}

static HRESULT STDMETHODCALLTYPE FactoryCreateInstance(IClassFactory* self, IUnknown* outer,
                                                       REFIID interfaceId, void** object) {
    (void)self;
    if (object == NULL) return E_POINTER;
    *object = NULL;
    /* Aggregation is refused before allocating, so this failure costs nothing. */
    if (outer != NULL) return CLASS_E_NOAGGREGATION;
    ReaderInfo* created = HeapAlloc(GetProcessHeap(), 0, sizeof(ReaderInfo));
    if (created == NULL) return E_OUTOFMEMORY;
    created->operations = &kReaderInfoOperations;
    created->references = 1;
    /* Counted before the query, so the Release that follows balances it if the query fails and the
       object is freed. */
    InterlockedIncrement(&liveObjects);
    /* References go 1 to 2 on success and back to 1 after the Release, leaving the caller as
       owner. On failure they go 1 to 0, and the object is freed. */
    const HRESULT result = ReaderInfoQueryInterface(created, interfaceId, object);
    ReaderInfoRelease(created);
    return result;
}

/* The lock is ignored; unloading depends on liveObjects alone. */
static HRESULT STDMETHODCALLTYPE FactoryLockServer(IClassFactory* self, BOOL lock) {
    (void)self;
    (void)lock;
    return S_OK;
}

/* Left non-const because, in C, the system's IClassFactory points to its table without const. */
static IClassFactoryVtbl kFactoryOperations = {FactoryQueryInterface, FactoryAddRef, FactoryRelease,
                                               FactoryCreateInstance, FactoryLockServer};
/* The one factory for the whole process; every successful DllGetClassObject hands out its address. */
static IClassFactory factory = {&kFactoryOperations};

STDAPI DllGetClassObject(REFCLSID classId, REFIID interfaceId, LPVOID* object) {
    if (object == NULL) return E_POINTER;
    *object = NULL;
    /* Only this class id is served; *object has already been cleared, so the refusal leaves it
       null. */
    if (!IsEqualCLSID(classId, &kReaderComponentClassId)) return CLASS_E_CLASSNOTAVAILABLE;
    return FactoryQueryInterface(&factory, interfaceId, object);
}

/* S_OK only while no ReaderInfo is alive. */
STDAPI DllCanUnloadNow(void) { return liveObjects == 0 ? S_OK : S_FALSE; }
