import { createContext, useContext, type ReactNode } from "react";
import { SIGNED_OUT_BRIDGE, type SessionBridge } from "./session-bridge";

const SessionBridgeContext = createContext<SessionBridge>(SIGNED_OUT_BRIDGE);

export function SessionBridgeProvider({ bridge, children }: { bridge: SessionBridge; children: ReactNode }) {
  return <SessionBridgeContext.Provider value={bridge}>{children}</SessionBridgeContext.Provider>;
}

export function useSessionBridge(): SessionBridge {
  return useContext(SessionBridgeContext);
}
