import type { ReactNode } from "react";
import { Logo } from "./brand/logo";
import { useLocale, useTranslate } from "../i18n/locale-context";
import { cn } from "../ui/cn";

/** The full-page wait: the product mark, a label and an indeterminate progress bar. */
export function Splash({ label }: { label?: string }) {
  const { t } = useLocale();
  const text = label ?? t("common.loading");
  return (
    <div
      data-slot="splash"
      role="status"
      aria-live="polite"
      className="flex min-h-screen flex-col items-center justify-center gap-4 bg-background p-6"
    >
      <Logo alt="" className="size-12" />
      <p className="text-sm text-muted-foreground">{text}</p>
      <div className="h-1 w-40 overflow-hidden rounded-full bg-muted" aria-hidden>
        <div className="vd-progress-bar h-full w-2/5 rounded-full bg-primary" />
      </div>
    </div>
  );
}

/** A one-line wait inside a screen: a dot and a label. */
export function LoadingLine({ label, className }: { label?: string; className?: string }) {
  const { t } = useLocale();
  return (
    <div
      data-slot="loading-line"
      role="status"
      aria-live="polite"
      className={cn("flex items-center gap-2 text-sm text-muted-foreground", className)}
    >
      <span aria-hidden className="size-2 animate-pulse rounded-full bg-primary" />
      <span>{label ?? t("common.loading")}</span>
    </div>
  );
}

const bar = "animate-pulse rounded-md bg-muted";

/** A busy, polite region whose label only assistive technology reads. */
function SkeletonRegion({
  name,
  label,
  className,
  children,
}: {
  name: string;
  label: string;
  className?: string;
  children: ReactNode;
}) {
  return (
    <div
      data-slot="skeleton"
      data-skeleton={name}
      role="status"
      aria-live="polite"
      aria-busy="true"
      className={cn("w-full", className)}
    >
      <span className="sr-only">{label}</span>
      <div aria-hidden>{children}</div>
    </div>
  );
}

export function DocumentSkeleton({ label }: { label?: string }) {
  const tr = useTranslate();
  return (
    <SkeletonRegion name="document" label={label ?? tr("Abrindo documento…")} className="mx-auto max-w-3xl px-8 py-12">
      <div className={cn(bar, "mb-8 h-9 w-2/3")} />
      {[92, 86, 95, 60].map((width) => (
        <div key={width} className={cn(bar, "mb-3 h-4")} style={{ width: `${width}%` }} />
      ))}
    </SkeletonRegion>
  );
}

export function EditorContentSkeleton({ label }: { label?: string }) {
  const tr = useTranslate();
  return (
    <SkeletonRegion name="editor" label={label ?? tr("Carregando editor…")} className="py-4">
      {[88, 94, 70].map((width) => (
        <div key={width} className={cn(bar, "mb-3 h-4")} style={{ width: `${width}%` }} />
      ))}
    </SkeletonRegion>
  );
}

export function BoardSkeleton({ label }: { label?: string }) {
  const tr = useTranslate();
  return (
    <SkeletonRegion name="board" label={label ?? tr("Carregando quadro…")} className="h-full min-h-80 p-4">
      <div className={cn(bar, "h-full min-h-72 w-full")} />
    </SkeletonRegion>
  );
}

export function WorkspaceGridSkeleton({ label }: { label?: string }) {
  const tr = useTranslate();
  return (
    <SkeletonRegion name="workspace-grid" label={label ?? tr("Carregando espaços…")}>
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-3">
        {[0, 1, 2].map((card) => (
          <div key={card} className={cn(bar, "h-28")} />
        ))}
      </div>
    </SkeletonRegion>
  );
}

const TREE_ROW_WIDTHS = [72, 54, 84, 63, 76, 48];

export function DocumentTreeSkeleton({ label }: { label?: string }) {
  const tr = useTranslate();
  return (
    <SkeletonRegion name="document-tree" label={label ?? tr("Carregando documentos…")} className="px-2 py-1">
      {TREE_ROW_WIDTHS.map((width) => (
        <div key={width} className={cn(bar, "my-2 h-4")} style={{ width: `${width}%` }} />
      ))}
    </SkeletonRegion>
  );
}

export function WorkspaceOverviewSkeleton({ label }: { label?: string }) {
  const tr = useTranslate();
  return (
    <SkeletonRegion name="workspace-overview" label={label ?? tr("Carregando espaço…")} className="mx-auto max-w-4xl px-8 py-10">
      <div className={cn(bar, "mb-6 h-8 w-1/2")} />
      <div className="grid gap-4 sm:grid-cols-3">
        {[0, 1, 2].map((card) => (
          <div key={card} className={cn(bar, "h-24")} />
        ))}
      </div>
    </SkeletonRegion>
  );
}

export function RecentDocumentsSkeleton({ label }: { label?: string }) {
  const tr = useTranslate();
  return (
    <SkeletonRegion name="recent-documents" label={label ?? tr("Carregando documentos…")}>
      {[0, 1, 2, 3].map((row) => (
        <div key={row} className={cn(bar, "mb-2 h-10")} />
      ))}
    </SkeletonRegion>
  );
}

export function SettingsSkeleton({ label }: { label?: string }) {
  const tr = useTranslate();
  return (
    <SkeletonRegion name="settings" label={label ?? tr("Carregando configurações…")} className="mx-auto max-w-3xl px-8 py-10">
      {[0, 1].map((card) => (
        <div key={card} className={cn(bar, "mb-4 h-40")} />
      ))}
    </SkeletonRegion>
  );
}
